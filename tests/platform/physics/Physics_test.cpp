/*
 * Checks trigger contacts by building small scenes, stepping the engine one frame at a time and
 * comparing the text lines the handlers leave behind. The fixture's trace is the shared state:
 * recorders on the objects append to it, and Frame() empties it, steps once and returns what was
 * added. The scene tests therefore follow one order: create objects, call Load(), then alternate a
 * change with a Frame(). Creation order matters, because the expected lines follow it. The last
 * two tests skip stepping and check the overlap geometry and the scaled collider shapes directly.
 */
#include "platform/physics/Physics.h"
#include "platform/scene/Time.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneTrace.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Platform;
using TestSupport::Trace;

namespace
{

// Notes every contact its object hears as "<object>:<hook>:<other object>".
class ContactRecorder : public Component, public TriggerHandler2D, public TriggerHandler3D
{
public:
    explicit ContactRecorder(Trace* trace) : trace(trace) {}

    // Not owned; it points at the fixture's trace, so lines from different objects land in one
    // list in the order the hooks ran.
    Trace* trace = nullptr;
    // Optional extra action for a 2D enter. The exit hooks and the 3D hooks don't call it.
    std::function<void(Collider2D&)> onEnter;

    void OnTriggerEnter2D(Collider2D& other) override
    {
        // Noted before onEnter runs, so the line is in the trace even when onEnter throws or
        // changes the scene.
        Note("enter", other);
        if (onEnter)
        {
            onEnter(other);
        }
    }
    void OnTriggerExit2D(Collider2D& other) override { Note("exit", other); }
    void OnTriggerEnter(Collider& other) override { Note("enter3D", other); }
    void OnTriggerExit(Collider& other) override { Note("exit3D", other); }

protected:
    void OnFrame() override
    {
        // Limited to an object named "Frame", so the other tests see contact lines alone and
        // needn't expect an OnFrame entry from each recorder.
        if (gameObject().name() == "Frame")
        {
            trace->push_back("OnFrame");
        }
    }

private:
    // Takes the base Component so that 2D and 3D colliders share one format, for example
    // "Player:enter:Candy".
    void Note(const char* hook, Component& other)
    {
        trace->push_back(gameObject().name() + ":" + hook + ":" + other.gameObject().name());
    }
};

// Fixture that builds one-collider objects with a recorder attached. Call the builders in the
// order the contacts are expected, since the traces depend on it.
class PhysicsStep : public TestSupport::EngineTest
{
protected:
    // Places the object before adding the collider, then the recorder and, if asked, a body. The
    // returned reference is to the collider; callers reach the object and its other components
    // through it.
    template <typename Shape> Shape& Piece(const std::string& name, Vector3 position, bool body = false)
    {
        GameObject& object = scene().CreateObject(name);
        object.transform().SetPosition(position);
        auto* shape = object.AddComponent<Shape>();
        object.AddComponent<ContactRecorder>(&trace);
        if (body)
        {
            object.AddComponent<Rigidbody2D>();
        }
        return *shape;
    }

    // The player gets a body and boxes don't, so two overlapping boxes stay silent until one of
    // them comes under a body.
    CircleCollider2D& Player(Vector3 position) { return Piece<CircleCollider2D>("Player", position, true); }
    BoxCollider2D& Box(const std::string& name, Vector3 position)
    {
        return Piece<BoxCollider2D>(name, position);
    }

    void Move(Component& collider, Vector3 position) { collider.transform().SetPosition(position); }

    // One frame; returns what it traced.
    Trace Frame()
    {
        // Clearing first also drops lines left from before this frame, so the result holds this
        // step's lines alone. It is returned as a copy and stays valid when the next call clears
        // the trace.
        trace.clear();
        engine->Step();
        return trace;
    }
};

// Within a pair the object created earlier hears first, and pairs follow creation order too:
// Player with Candy, then with Road. Candy and Road also overlap, but neither has a body, so they
// add no lines.
TEST_F(PhysicsStep, EntersAndExitsGoInCreationOrderWithExitsFirst)
{
    CircleCollider2D& player = Player({0.0f, 0.0f, 0.0f});
    Box("Candy", {10.0f, 0.0f, 0.0f});
    Box("Road", {10.0f, 0.5f, 0.0f});
    Box("Trap", {20.0f, 0.0f, 0.0f});
    engine->Load();
    EXPECT_EQ(Frame(), Trace{});

    Move(player, {10.0f, 0.0f, 0.0f});
    EXPECT_EQ(Frame(),
              (Trace{"Player:enter:Candy", "Candy:enter:Player", "Player:enter:Road", "Road:enter:Player"}));
    // Nothing moved, so both contacts persist; a lasting contact is silent.
    EXPECT_EQ(Frame(), Trace{});

    // Leaving two and entering one in the same step: the exits come first.
    Move(player, {20.0f, 0.0f, 0.0f});
    EXPECT_EQ(Frame(), (Trace{"Player:exit:Candy", "Candy:exit:Player", "Player:exit:Road",
                              "Road:exit:Player", "Player:enter:Trap", "Trap:enter:Player"}));
}

TEST_F(PhysicsStep, TheStepRunsBeforeOnFrameOnThePlacementsOfThePreviousFrame)
{
    CircleCollider2D& player = Player({0.0f, 0.0f, 0.0f});
    Box("Candy", {5.0f, 0.0f, 0.0f});
    // This object has no collider. Its recorder contributes just the OnFrame line, which marks
    // where the contact step falls within the frame.
    scene().CreateObject("Frame").AddComponent<ContactRecorder>(&trace);
    engine->Load();
    EXPECT_EQ(Frame(), Trace{"OnFrame"});
    Move(player, {5.0f, 0.0f, 0.0f});
    EXPECT_EQ(Frame(), (Trace{"Player:enter:Candy", "Candy:enter:Player", "OnFrame"}));
}

// Starts with two overlaps that must stay silent: Loose with Other, where no body is involved, and
// Player with Hand, which share one body.
TEST_F(PhysicsStep, ContactNeedsABodyOnOneSideAndNotTheSameBodyOnBoth)
{
    BoxCollider2D& loose = Box("Loose", {0.0f, 0.0f, 0.0f});
    Box("Other", {0.0f, 0.0f, 0.0f});
    // Two colliders of one body: a child collider under the body's object.
    CircleCollider2D& player = Player({5.0f, 0.0f, 0.0f});
    GameObject& child = scene().CreateObject("Hand", &player.gameObject());
    child.AddComponent<BoxCollider2D>();
    child.AddComponent<ContactRecorder>(&trace);
    engine->Load();
    EXPECT_EQ(Frame(), Trace{});

    // The child collider belongs to the player's body, so it meets Loose.
    Move(loose, {5.0f, 0.0f, 0.0f});
    // Loose was created before Player and Hand, so it comes first in both pairs even though it is
    // the one without a body.
    EXPECT_EQ(Frame(),
              (Trace{"Loose:enter:Player", "Player:enter:Loose", "Loose:enter:Hand", "Hand:enter:Loose"}));
}

TEST_F(PhysicsStep, EveryComponentOfTheObjectHearsTheContact)
{
    // A second recorder on the same object; the player's line is expected twice while Candy's
    // appears once.
    Player({0.0f, 0.0f, 0.0f}).gameObject().AddComponent<ContactRecorder>(&trace);
    Box("Candy", {0.0f, 0.0f, 0.0f});
    engine->Load();
    EXPECT_EQ(Frame(), (Trace{"Player:enter:Candy", "Player:enter:Candy", "Candy:enter:Player"}));
}

TEST_F(PhysicsStep, DeactivationDropsTheContactWithoutExitAndReactivationEntersAgain)
{
    Player({0.0f, 0.0f, 0.0f});
    BoxCollider2D& candy = Box("Candy", {0.0f, 0.0f, 0.0f});
    engine->Load();
    // Establishes the contact, so that the next frame would have something to report an exit for.
    Frame();
    candy.gameObject().SetActive(false);
    EXPECT_EQ(Frame(), Trace{});
    // Silence in the trace could also mean a contact kept quietly, so the stored state is asked
    // directly.
    EXPECT_FALSE(Physics::InContact(candy, *scene().Find("Player")->GetComponent<ColliderBase>()));

    // Back in place while still overlapping: no history, so a fresh enter.
    candy.gameObject().SetActive(true);
    EXPECT_EQ(Frame(), (Trace{"Player:enter:Candy", "Candy:enter:Player"}));
}

TEST_F(PhysicsStep, DisabledColliderOrBodyTakesNoPart)
{
    CircleCollider2D& player = Player({0.0f, 0.0f, 0.0f});
    BoxCollider2D& candy = Box("Candy", {0.0f, 0.0f, 0.0f});
    engine->Load();
    Frame();
    // The collider's own flag: the contact goes without exit.
    candy.SetEnabled(false);
    EXPECT_EQ(Frame(), Trace{});
    candy.SetEnabled(true);
    EXPECT_EQ(Frame(), (Trace{"Player:enter:Candy", "Candy:enter:Player"}));
    // Without an enabled body on either side the pair no longer meets.
    player.GetComponent<Rigidbody2D>()->SetEnabled(false);
    // Unlike switching off a collider, losing the body does report exits: both colliders are still
    // active, but the pair no longer qualifies.
    EXPECT_EQ(Frame(), (Trace{"Player:exit:Candy", "Candy:exit:Player"}));
    // A disabled handler component hears nothing.
    player.GetComponent<Rigidbody2D>()->SetEnabled(true);
    // The contact still forms, as Candy's line shows; just the disabled recorder is passed over.
    player.GetComponent<ContactRecorder>()->SetEnabled(false);
    EXPECT_EQ(Frame(), (Trace{"Candy:enter:Player"}));
}

TEST_F(PhysicsStep, DestroyedColliderDropsItsContactWithoutExit)
{
    Player({0.0f, 0.0f, 0.0f});
    BoxCollider2D& candy = Box("Candy", {0.0f, 0.0f, 0.0f});
    engine->Load();
    Frame();
    candy.gameObject().Destroy();
    EXPECT_EQ(Frame(), Trace{});
    // A second frame checks that the destroyed collider's contact doesn't surface late.
    EXPECT_EQ(Frame(), Trace{});
}

// All three boxes overlap the player when the step starts, and Road's pair comes first by creation
// order. Candy and Trap must be judged by their state when their turn comes, not by a list of
// overlaps fixed beforehand.
TEST_F(PhysicsStep, HandlersChangeWhatLaterContactsOfTheSameStepSee)
{
    CircleCollider2D& player = Player({10.0f, 0.0f, 0.0f});
    Box("Road", {0.0f, 0.0f, 0.0f});
    BoxCollider2D& candy = Box("Candy", {0.0f, 0.0f, 0.0f});
    Box("Trap", {0.0f, 0.0f, 0.0f});
    // Meeting the road hides the candy and moves the trap away.
    player.GetComponent<ContactRecorder>()->onEnter = [&](Collider2D& other)
    {
        if (other.gameObject().name() == "Road")
        {
            candy.gameObject().SetActive(false);
            scene().Find("Trap")->transform().SetPosition({50.0f, 0.0f, 0.0f});
        }
    };
    engine->Load();
    // Runs one frame with the player still at x = 10, so that the later move produces fresh
    // enters.
    Frame();
    Move(player, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Frame(), (Trace{"Player:enter:Road", "Road:enter:Player"}));
}

TEST_F(PhysicsStep, ThreeDimensionalCollidersMeetOnlyEachOther)
{
    GameObject& ball = scene().CreateObject("Ball");
    ball.AddComponent<SphereCollider>();
    ball.AddComponent<Rigidbody>();
    ball.AddComponent<ContactRecorder>(&trace);
    GameObject& block = scene().CreateObject("Block");
    // With the default sizes, the ball and block still meet 0.9 apart along z and have parted at
    // 1.1.
    block.transform().SetPosition({0.0f, 0.0f, 0.9f});
    block.AddComponent<BoxCollider>();
    block.AddComponent<ContactRecorder>(&trace);
    // A 2D body and collider at the same place meet no 3D collider.
    Player({0.0f, 0.0f, 0.0f});
    engine->Load();
    EXPECT_EQ(Frame(), (Trace{"Ball:enter3D:Block", "Block:enter3D:Ball"}));

    block.transform().SetPosition({0.0f, 0.0f, 1.1f});
    EXPECT_EQ(Frame(), (Trace{"Ball:exit3D:Block", "Block:exit3D:Ball"}));
}

TEST_F(PhysicsStep, ThrowingHandlerIsLoggedAndTheStepGoesOn)
{
    CircleCollider2D& player = Player({0.0f, 0.0f, 0.0f});
    Box("Candy", {0.0f, 0.0f, 0.0f});
    player.GetComponent<ContactRecorder>()->onEnter = [](Collider2D&)
    {
        throw std::runtime_error("bad");
    };
    engine->Load();
    // Has to exist before the frame that throws, or the message would go by uncaptured.
    TestSupport::LogCapture log;
    // The player's line is there because it was noted before the throw. Candy's line shows that
    // the other side of the same pair is still told.
    EXPECT_EQ(Frame(), (Trace{"Player:enter:Candy", "Candy:enter:Player"}));
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "Trigger contact on 'Player': bad"));
}

// The counterpart of hiding and moving pieces away: Candy and Trap come after Road in creation
// order, so their pairs are still ahead when Road's handler brings them into place.
TEST_F(PhysicsStep, ColliderBroughtIntoPlaceByAHandlerMeetsInTheSameStep)
{
    CircleCollider2D& player = Player({10.0f, 0.0f, 0.0f});
    Box("Road", {0.0f, 0.0f, 0.0f});
    // A pooled candy waits deactivated; the trap waits far away.
    BoxCollider2D& candy = Box("Candy", {0.0f, 0.0f, 0.0f});
    BoxCollider2D& trap = Box("Trap", {50.0f, 0.0f, 0.0f});
    player.GetComponent<ContactRecorder>()->onEnter = [&](Collider2D& other)
    {
        if (other.gameObject().name() == "Road")
        {
            candy.gameObject().SetActive(true);
            Move(trap, {0.0f, 0.0f, 0.0f});
        }
    };
    engine->Load();
    // Hidden after Load() and before the first frame, so the candy has no contact until the
    // handler shows it.
    candy.gameObject().SetActive(false);
    Frame();
    Move(player, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Frame(), (Trace{"Player:enter:Road", "Road:enter:Player", "Player:enter:Candy",
                              "Candy:enter:Player", "Player:enter:Trap", "Trap:enter:Player"}));
}

TEST_F(PhysicsStep, BodyIsFoundAgainWhenABodyOrAColliderComesOrMoves)
{
    // Stays 20 units from the boxes; it matters here as a parent that lends its body, not through
    // its own circle.
    CircleCollider2D& player = Player({0.0f, 0.0f, 0.0f});
    BoxCollider2D& hand = Box("Hand", {20.0f, 0.0f, 0.0f});
    BoxCollider2D& loose = Box("Loose", {20.0f, 0.0f, 0.0f});
    engine->Load();
    EXPECT_EQ(Frame(), Trace{});

    // One change and the lines the next frame must produce. The steps build on each other, each
    // starting from the hierarchy and body states the previous one left, so they can't be
    // reordered or removed singly.
    struct Step
    {
        const char* what;
        std::function<void()> change;
        Trace heard;
    };
    const std::vector<Step> steps = {
        {"the hand goes under the player, keeping its place",
         [&] { hand.gameObject().SetParent(&player.gameObject()); },
         {"Hand:enter:Loose", "Loose:enter:Hand"}},
        {"back to the roots: no body on either side",
         [&] { hand.gameObject().SetParent(nullptr); },
         {"Hand:exit:Loose", "Loose:exit:Hand"}},
        {"a body added to the loose box",
         [&] { loose.gameObject().AddComponent<Rigidbody2D>(); },
         {"Hand:enter:Loose", "Loose:enter:Hand"}},
        {"its body turned off",
         [&] { loose.GetComponent<Rigidbody2D>()->SetEnabled(false); },
         {"Hand:exit:Loose", "Loose:exit:Hand"}},
        {"turned on again",
         [&] { loose.GetComponent<Rigidbody2D>()->SetEnabled(true); },
         {"Hand:enter:Loose", "Loose:enter:Hand"}},
        {"the hand under the loose box: one body for both",
         [&] { hand.gameObject().SetParent(&loose.gameObject()); },
         {"Hand:exit:Loose", "Loose:exit:Hand"}},
        {"its body turned off: no body on either side",
         [&] { loose.GetComponent<Rigidbody2D>()->SetEnabled(false); },
         {}},
        {"the loose box, with the hand, under the player: one body for both again",
         [&] { loose.gameObject().SetParent(&player.gameObject()); },
         {}},
    };
    for (const Step& step : steps)
    {
        // Names the failing step, since the comparison below is the same line for all of them.
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(Frame(), step.heard);
    }
    // Moved beside the player, under whose body both now ride, the pair
    // still never meets, and the player's own circle meets neither.
    Move(loose, {0.0f, 0.0f, 0.0f});
    // Hand is a child of Loose at the same spot, so moving Loose to the origin carries both onto
    // the player's circle.
    EXPECT_EQ(Frame(), Trace{});
}

// A seeded run over many colliders: three bodies roam a field of pieces,
// handlers hide, show and move pieces as they are met, and between frames
// pieces change parents and bodies turn off and on.
class ContactChaos : public Component, public TriggerHandler2D
{
public:
    // All three pointers are borrowed. The vector is passed by address because it is still being
    // filled when the first handlers are added, and the seed is shared with the test, so callbacks
    // and the frame loop draw from one sequence.
    ContactChaos(Trace* trace, std::vector<GameObject*>* pieces, std::uint32_t* seed)
        : trace(trace), pieces(pieces), seed(seed)
    {
    }

    void OnTriggerEnter2D(Collider2D& other) override
    {
        trace->push_back(gameObject().name() + ">" + other.gameObject().name());
        // The first draw picks the piece, the second the action: a quarter of the values toggle
        // it, a quarter move it and half do nothing. Since each enter consumes two draws, a
        // changed callback order alters the rest of the run.
        GameObject& target = *(*pieces)[Next() % pieces->size()];
        switch (Next() % 4)
        {
        case 0:
            target.SetActive(!target.activeSelf());
            break;
        case 1:
            target.transform().SetPosition(other.transform().position());
            break;
        default:
            break;
        }
    }
    void OnTriggerExit2D(Collider2D& other) override
    {
        // Exits use '<' and draw no numbers; enters use '>', which the test relies on to count
        // them.
        trace->push_back(gameObject().name() + "<" + other.gameObject().name());
    }

    std::uint32_t Next()
    {
        *seed = *seed * 1664525u + 1013904223u;
        // The low bits of a generator that wraps at a power of two repeat quickly, so the lowest
        // eight are dropped before callers take a remainder.
        return *seed >> 8;
    }

private:
    Trace* trace = nullptr;
    std::vector<GameObject*>* pieces = nullptr;
    std::uint32_t* seed = nullptr;
};

TEST_F(PhysicsStep, SeededRunOverManyCollidersKeepsItsRecordedContacts)
{
    std::uint32_t seed = 12345u;
    std::vector<GameObject*> pieces;
    std::vector<GameObject*> movers;
    // Advances the same seed with the same arithmetic as ContactChaos::Next().
    auto next = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    auto place = [&next]
    {
        // Gives 400 positions in steps of 0.05, from 0 to 19.95, which fits the field of side 20
        // used for wrapping below.
        return static_cast<float>(next() % 400) * 0.05f;
    };
    for (int i = 0; i < 3; ++i)
    {
        GameObject& mover = scene().CreateObject("M" + std::to_string(i));
        mover.AddComponent<CircleCollider2D>()->radius = 0.8f;
        mover.AddComponent<Rigidbody2D>();
        mover.AddComponent<ContactChaos>(&trace, &pieces, &seed);
        movers.push_back(&mover);
    }
    for (int i = 0; i < 160; ++i)
    {
        GameObject& piece = scene().CreateObject("P" + std::to_string(i));
        // Braces evaluate their elements left to right, so x reliably takes the first draw and y
        // the second.
        piece.transform().SetPosition({place(), place(), 0.0f});
        if (i % 3 == 0)
        {
            piece.AddComponent<CircleCollider2D>()->radius = 0.4f;
        }
        else
        {
            // Widths run from 0.5 to 1.1; piece 20, for instance, has 20 % 7 = 6 and so is 1.1
            // wide.
            piece.AddComponent<BoxCollider2D>()->size = {0.5f + 0.1f * static_cast<float>(i % 7), 0.6f};
        }
        if (i % 5 == 0)
        {
            piece.AddComponent<ContactChaos>(&trace, &pieces, &seed);
        }
        // Pieces 0, 11, 22 and so on up to 154 carry their own body, so pieces can meet one
        // another without a mover.
        if (i % 11 == 0)
        {
            piece.AddComponent<Rigidbody2D>();
        }
        pieces.push_back(&piece);
    }
    engine->Load();
    std::size_t enters = 0;
    // Starting value of a 64-bit FNV-1a hash; the multiplication below is meant to wrap.
    std::uint64_t digest = 14695981039346656037ull;
    for (int frame = 0; frame < 240; ++frame)
    {
        for (GameObject* mover : movers)
        {
            const Vector3 at = mover->transform().position();
            const float dx = static_cast<float>(next() % 9) * 0.1f - 0.4f;
            const float dy = static_cast<float>(next() % 9) * 0.1f - 0.4f;
            // Adding 20 before fmod keeps the dividend positive, as fmod preserves its sign. From
            // x = 0.1 a step of -0.4 gives 19.7, so movers leave one edge and return at the
            // opposite one.
            mover->transform().SetPosition(
                {std::fmod(at.x + dx + 20.0f, 20.0f), std::fmod(at.y + dy + 20.0f, 20.0f), 0.0f});
        }
        GameObject& moved = *pieces[next() % pieces.size()];
        // Values 3 to 5 change nothing, leaving about half the frames with mover motion alone.
        const std::uint32_t change = next() % 6;
        if (change == 0)
        {
            moved.SetParent(movers[next() % movers.size()]);
        }
        else if (change == 1)
        {
            moved.SetParent(nullptr);
        }
        else if (change == 2)
        {
            Rigidbody2D* body = movers[next() % movers.size()]->GetComponent<Rigidbody2D>();
            body->SetEnabled(!body->enabled());
        }
        for (const std::string& line : Frame())
        {
            // Counts handler calls, not pairs: a contact adds two when both objects carry
            // ContactChaos and none when neither does.
            enters += line.find('>') != std::string::npos ? 1 : 0;
            // The newline keeps line boundaries in the hash, so the same characters split
            // differently give another digest.
            for (const char c : line + "\n")
            {
                digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211ull;
            }
        }
    }
    // Recorded from the step that tested every pair of registered colliders.
    EXPECT_EQ(enters, 2089u);
    // The count can match while names or order differ; the digest catches that. Both values depend
    // on the seed, the scene setup and the sequence of draws, so editing any of these changes
    // them.
    EXPECT_EQ(digest, 13129126610839062190ull);
}

struct ShapeCase
{
    const char* name;
    ColliderShape a;
    ColliderShape b;
    // 2 compares x and y alone; 3 includes z.
    int dimensions;
    bool overlap;
};

// Takes half extents, not full sizes: {1, 1, 0} is a box 2 wide and 2 high.
ColliderShape BoxAt(Vector3 centre, Vector3 half)
{
    return {ColliderShape::Kind::Box, centre, half, 0.0f};
}

ColliderShape RoundAt(Vector3 centre, float radius)
{
    return {ColliderShape::Kind::Round, centre, Vector3::Zero(), radius};
}

// Touching counts as overlap: half sizes 1 + 1 equal the distance 2. The diagonal circles are
// about 2.12 apart against radii totalling 2. The corner case has a gap of about 0.85 to the
// corner against radius 0.8, which a test on bounding boxes would wrongly accept. Mixed pairs
// appear in both argument orders.
TEST(PhysicsShapes, OverlapTable)
{
    const ShapeCase cases[] = {
        {"boxes touching edges", BoxAt({0, 0, 0}, {1, 1, 0}), BoxAt({2, 0, 0}, {1, 1, 0}), 2, true},
        {"boxes apart in y", BoxAt({0, 0, 0}, {1, 1, 0}), BoxAt({0, 2.01f, 0}, {1, 1, 0}), 2, false},
        {"2D ignores z", BoxAt({0, 0, 0}, {1, 1, 0}), BoxAt({0, 0, 9}, {1, 1, 0}), 2, true},
        {"3D boxes apart in z", BoxAt({0, 0, 0}, {1, 1, 1}), BoxAt({0, 0, 2.5f}, {1, 1, 1}), 3, false},
        {"circles touching", RoundAt({0, 0, 0}, 1), RoundAt({0, 2, 0}, 1), 2, true},
        {"circles apart diagonally", RoundAt({0, 0, 0}, 1), RoundAt({1.5f, 1.5f, 0}, 1), 2, false},
        {"circle near a box corner", BoxAt({0, 0, 0}, {1, 1, 0}), RoundAt({1.6f, 1.6f, 0}, 0.8f), 2, false},
        {"circle over a box side", RoundAt({1.5f, 0, 0}, 0.6f), BoxAt({0, 0, 0}, {1, 1, 0}), 2, true},
        {"circle inside a box", RoundAt({0.1f, 0.1f, 0}, 0.1f), BoxAt({0, 0, 0}, {1, 1, 0}), 2, true},
    };
    for (const auto& each : cases)
    {
        EXPECT_EQ(Physics::Overlaps(each.a, each.b, each.dimensions), each.overlap) << each.name;
    }
}

TEST(PhysicsShapes, OffsetsAndSizesFollowTheWorldScale)
{
    // Builds its own engine and never loads or steps it; the shapes are computed from the
    // transforms on request.
    Engine engine(std::make_unique<HeadlessBackend>(0));
    GameObject& parent = engine.scene().CreateObject("Parent");
    // The negative y checks that mirroring flips positions and offsets while sizes stay positive.
    parent.transform().SetLocalScale({2.0f, -3.0f, 1.0f});
    GameObject& child = engine.scene().CreateObject("Child", &parent);
    child.transform().SetLocalPosition({1.0f, 1.0f, 0.0f});
    auto* box = child.AddComponent<BoxCollider2D>();
    box->offset = {0.5f, 1.0f};
    box->size = {1.0f, 2.0f};
    auto* circle = child.AddComponent<CircleCollider2D>();
    circle->radius = 0.5f;

    const ColliderShape boxShape = box->WorldShape();
    // The child sits at (2, -3) in the world and its offset scales to (1, -3), giving (3, -6).
    EXPECT_EQ(boxShape.centre, (Vector3{2.0f + 1.0f, -3.0f - 3.0f, 0.0f}));
    // Half of 1 times 2 is 1, and half of 2 times the magnitude 3 is 3.
    EXPECT_EQ(boxShape.halfSize, (Vector3{1.0f, 3.0f, 0.0f}));
    // A circle stays round under uneven scale by using the largest magnitude: 0.5 times 3 is 1.5.
    EXPECT_FLOAT_EQ(circle->WorldShape().radius, 1.5f);
}

} // namespace
