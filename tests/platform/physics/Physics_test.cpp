#include "platform/physics/Physics.h"
#include "platform/scene/Time.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneTrace.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

using namespace Platform;
using TestSupport::Trace;

namespace
{

// Notes every contact its object hears as "<object>:<hook>:<other object>".
class ContactRecorder : public Component, public TriggerHandler2D, public TriggerHandler3D
{
public:
    explicit ContactRecorder(Trace* trace) : trace(trace) {}

    Trace* trace = nullptr;
    std::function<void(Collider2D&)> onEnter;

    void OnTriggerEnter2D(Collider2D& other) override
    {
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
        if (gameObject().name() == "Frame")
        {
            trace->push_back("OnFrame");
        }
    }

private:
    void Note(const char* hook, Component& other)
    {
        trace->push_back(gameObject().name() + ":" + hook + ":" + other.gameObject().name());
    }
};

class PhysicsStep : public TestSupport::EngineTest
{
protected:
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

    CircleCollider2D& Player(Vector3 position) { return Piece<CircleCollider2D>("Player", position, true); }
    BoxCollider2D& Box(const std::string& name, Vector3 position)
    {
        return Piece<BoxCollider2D>(name, position);
    }

    void Move(Component& collider, Vector3 position) { collider.transform().SetPosition(position); }

    // One frame; returns what it traced.
    Trace Frame()
    {
        trace.clear();
        engine->Step();
        return trace;
    }
};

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
    scene().CreateObject("Frame").AddComponent<ContactRecorder>(&trace);
    engine->Load();
    EXPECT_EQ(Frame(), Trace{"OnFrame"});
    Move(player, {5.0f, 0.0f, 0.0f});
    EXPECT_EQ(Frame(), (Trace{"Player:enter:Candy", "Candy:enter:Player", "OnFrame"}));
}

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
    EXPECT_EQ(Frame(),
              (Trace{"Loose:enter:Player", "Player:enter:Loose", "Loose:enter:Hand", "Hand:enter:Loose"}));
}

TEST_F(PhysicsStep, EveryComponentOfTheObjectHearsTheContact)
{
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
    Frame();
    candy.gameObject().SetActive(false);
    EXPECT_EQ(Frame(), Trace{});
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
    EXPECT_EQ(Frame(), (Trace{"Player:exit:Candy", "Candy:exit:Player"}));
    // A disabled handler component hears nothing.
    player.GetComponent<Rigidbody2D>()->SetEnabled(true);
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
    EXPECT_EQ(Frame(), Trace{});
}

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
    TestSupport::LogCapture log;
    EXPECT_EQ(Frame(), (Trace{"Player:enter:Candy", "Candy:enter:Player"}));
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "Trigger contact on 'Player': bad"));
}

struct ShapeCase
{
    const char* name;
    ColliderShape a;
    ColliderShape b;
    int dimensions;
    bool overlap;
};

ColliderShape BoxAt(Vector3 centre, Vector3 half)
{
    return {ColliderShape::Kind::Box, centre, half, 0.0f};
}

ColliderShape RoundAt(Vector3 centre, float radius)
{
    return {ColliderShape::Kind::Round, centre, Vector3::Zero(), radius};
}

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
    Engine engine(std::make_unique<HeadlessBackend>(0));
    GameObject& parent = engine.scene().CreateObject("Parent");
    parent.transform().SetLocalScale({2.0f, -3.0f, 1.0f});
    GameObject& child = engine.scene().CreateObject("Child", &parent);
    child.transform().SetLocalPosition({1.0f, 1.0f, 0.0f});
    auto* box = child.AddComponent<BoxCollider2D>();
    box->offset = {0.5f, 1.0f};
    box->size = {1.0f, 2.0f};
    auto* circle = child.AddComponent<CircleCollider2D>();
    circle->radius = 0.5f;

    const ColliderShape boxShape = box->WorldShape();
    EXPECT_EQ(boxShape.centre, (Vector3{2.0f + 1.0f, -3.0f - 3.0f, 0.0f}));
    EXPECT_EQ(boxShape.halfSize, (Vector3{1.0f, 3.0f, 0.0f}));
    EXPECT_FLOAT_EQ(circle->WorldShape().radius, 1.5f);
}

} // namespace
