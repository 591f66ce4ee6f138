/*
 * Checks how a contact on an Ignite relay is passed on: first to the relay's own OnExecute, then
 * to a static TriggerManager event, then to the matching event on the TriggerManager in the scene.
 * The fixture listens at all three levels and appends a label to one shared list, so a single
 * comparison covers who was called and in which order. A test builds a piece, loads the engine,
 * and then either calls a contact hook directly or moves an object so that the physics step finds
 * the contact. The static events outlive a test, so the fixture has to unsubscribe from them.
 */
#include "gameplay/Ignite.h"
#include "gameplay/Trigger.h"
#include "gameplay/TriggerManager.h"
#include "platform/physics/Physics.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Platform::GameObject;
using Platform::Vector3;

class Piece : public Controller
{
};

// Records what reaches the three static events and the scene-bound ones.
class TriggerRelayTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        relay = scene().CreateObject("Relay").AddComponent<TriggerManager>();
        relay->OnPlayerMainEnterEvent.Bind([this] { calls.push_back("MainEnterEvent"); });
        relay->OnPlayerMainExitEvent.Bind([this] { calls.push_back("MainExitEvent"); });
        relay->OnPlayerSubEnterEvent.Bind([this] { calls.push_back("SubEnterEvent"); });
        // Braced lists are evaluated left to right, so the ids are stored as main enter, main
        // exit, sub enter. TearDown removes them by these positions, so a new subscription has to
        // be added in the same place in both.
        subscriptions = {TriggerManager::OnPlayerMainEnter.Add(
                             [this](Controller* piece, GameObject* target)
                             {
                                 calls.push_back("MainEnter");
                                 pieces.push_back(piece);
                                 targets.push_back(target);
                             }),
                         TriggerManager::OnPlayerMainExit.Add(
                             [this](Controller* piece)
                             {
                                 calls.push_back("MainExit");
                                 pieces.push_back(piece);
                             }),
                         TriggerManager::OnPlayerSubEnter.Add(
                             [this](Controller* piece)
                             {
                                 calls.push_back("SubEnter");
                                 pieces.push_back(piece);
                             })};
    }

    void TearDown() override
    {
        // The lambdas capture this fixture while the events are static. Left subscribed, they
        // would be called by a later test with a dangling pointer.
        TriggerManager::OnPlayerMainEnter.Remove(subscriptions[0]);
        TriggerManager::OnPlayerMainExit.Remove(subscriptions[1]);
        TriggerManager::OnPlayerSubEnter.Remove(subscriptions[2]);
    }

    // A live piece with a Trigger and one relay of kind K on a child collider.
    template <typename K> K& MakePiece(const std::string& name, Vector3 position = Vector3::Zero())
    {
        GameObject& root = scene().CreateObject(name);
        root.transform().SetPosition(position);
        // Each call overwrites the member, so piece refers to the piece made last.
        piece = root.AddComponent<Piece>();
        // A relay stays silent for a piece that is not active, as DeadPieceDoesNotFire shows, so
        // the piece has to be switched on here.
        piece->isActive = true;
        GameObject& collider = scene().CreateObject(name + "Collider", &root);
        // The object gets both a 2D and a 3D collider because K may be a relay of either kind.
        collider.AddComponent<Platform::BoxCollider2D>();
        collider.AddComponent<Platform::BoxCollider>();
        K& ignite = *collider.AddComponent<K>();
        ignite.OnExecute.Bind([this] { calls.push_back("OnExecute"); });
        // Last: a live Trigger gathers its relays when it is added.
        root.AddComponent<Trigger>();
        return ignite;
    }

    // A collider object with a tag, to hand to the contact hooks.
    Platform::Collider2D& Other2D(const std::string& tag)
    {
        // Each call creates a new object that stays in the scene, so a test that needs repeated
        // contacts with the same collider has to keep the returned reference.
        GameObject& object = scene().CreateObject(tag + "2D");
        object.SetTag(tag);
        return *object.AddComponent<Platform::CircleCollider2D>();
    }
    Platform::Collider& Other3D(const std::string& tag)
    {
        GameObject& object = scene().CreateObject(tag + "3D");
        object.SetTag(tag);
        return *object.AddComponent<Platform::SphereCollider>();
    }

    TriggerManager* relay = nullptr;
    Piece* piece = nullptr;
    std::vector<std::string> calls;
    std::vector<Controller*> pieces;
    std::vector<GameObject*> targets;
    std::vector<Platform::EventId> subscriptions;
};

// Failure messages print the hook as its number, from 0 for Enter2D to 3 for Exit3D.
enum class Hook
{
    Enter2D,
    Exit2D,
    Enter3D,
    Exit3D,
};

// One row of the table: how to build the relay, the single hook and tag it should answer to, and
// the exact calls expected then. With every other pairing of hook and tag, the list has to stay
// empty.
struct KindCase
{
    const char* name;
    // Takes the fixture as an argument, so the rows can be written down before a piece exists.
    std::function<Ignite&(TriggerRelayTest&)> make;
    Hook hook;
    const char* tag;
    std::vector<std::string> routed;
};

class RelayKinds : public TriggerRelayTest
{
public:
    template <typename K> static std::function<Ignite&(TriggerRelayTest&)> Make()
    {
        return [](TriggerRelayTest& test) -> Ignite&
        {
            // The cast is valid only when the running test's fixture is a RelayKinds. It is needed
            // because MakePiece is protected and is reached here through the derived class.
            return static_cast<RelayKinds&>(test).MakePiece<K>("Piece");
        };
    }
};

TEST_F(RelayKinds, EachKindHearsItsHookAndTagAndRoutesAsTabled)
{
    const std::vector<std::string> none;
    // Twelve kinds, each tried with four tags and four hooks, give 192 checks, of which 12 expect
    // calls. Only the first three rows go on to TriggerManager events; the others stop at
    // OnExecute.
    const std::vector<KindCase> cases = {
        {"MainEnter2D",
         Make<IgnitePlayerMainEnter2D>(),
         Hook::Enter2D,
         "Player",
         {"OnExecute", "MainEnter", "MainEnterEvent"}},
        {"MainExit2D",
         Make<IgnitePlayerMainExit2D>(),
         Hook::Exit2D,
         "Player",
         {"OnExecute", "MainExit", "MainExitEvent"}},
        {"SubEnter2D",
         Make<IgnitePlayerSubEnter2D>(),
         Hook::Enter2D,
         "PlayerSub",
         {"OnExecute", "SubEnter", "SubEnterEvent"}},
        {"SubExit2D", Make<IgnitePlayerSubExit2D>(), Hook::Exit2D, "PlayerSub", {"OnExecute"}},
        {"GarbageEnter2D", Make<IgniteGarbageEnter2D>(), Hook::Enter2D, "Garbage", {"OnExecute"}},
        {"MainEnter", Make<IgnitePlayerMainEnter>(), Hook::Enter3D, "Player", {"OnExecute"}},
        {"MainExit", Make<IgnitePlayerMainExit>(), Hook::Exit3D, "Player", {"OnExecute"}},
        {"InRange", Make<IgnitePlayerInRange>(), Hook::Enter3D, "Player", {"OnExecute"}},
        {"OutRange", Make<IgnitePlayerOutRange>(), Hook::Exit3D, "Player", {"OnExecute"}},
        {"SubEnter", Make<IgnitePlayerSubEnter>(), Hook::Enter3D, "PlayerSub", {"OnExecute"}},
        {"SubExit", Make<IgnitePlayerSubExit>(), Hook::Exit3D, "PlayerSub", {"OnExecute"}},
        {"GarbageEnter", Make<IgniteGarbageEnter>(), Hook::Enter3D, "Garbage", {"OnExecute"}},
    };
    engine.Load();
    // No row uses "Untagged", so it covers objects that no relay should react to.
    const std::vector<std::string> tags = {"Player", "PlayerSub", "Garbage", "Untagged"};
    const std::vector<Hook> hooks = {Hook::Enter2D, Hook::Exit2D, Hook::Enter3D, Hook::Exit3D};
    for (const KindCase& c : cases)
    {
        // The engine is already loaded, so MakePiece builds a live object here and the order in
        // which it adds components matters.
        Ignite& ignite = c.make(*this);
        for (const std::string& tag : tags)
        {
            for (Hook hook : hooks)
            {
                calls.clear();
                // The mark from an earlier hit would otherwise carry over, so each pairing starts
                // from the same state.
                ignite.isExecuted = false;
                switch (hook)
                {
                case Hook::Enter2D:
                    ignite.OnTriggerEnter2D(Other2D(tag));
                    break;
                case Hook::Exit2D:
                    ignite.OnTriggerExit2D(Other2D(tag));
                    break;
                case Hook::Enter3D:
                    ignite.OnTriggerEnter(Other3D(tag));
                    break;
                case Hook::Exit3D:
                    ignite.OnTriggerExit(Other3D(tag));
                    break;
                }
                // c.tag is a plain C string, but tag is a std::string, so this compares the text
                // and not the pointers.
                const bool match = hook == c.hook && tag == c.tag;
                EXPECT_EQ(calls, match ? c.routed : none)
                    << c.name << " tag " << tag << " hook " << static_cast<int>(hook);
            }
        }
    }
}

TEST_F(TriggerRelayTest, CharacterEnteringAPieceThroughThePhysicsStep)
{
    MakePiece<IgnitePlayerMainEnter2D>("Candy", {3.0f, 0.0f, 0.0f});
    GameObject& character = scene().CreateObject("Character");
    character.SetTag("Player");
    character.AddComponent<Platform::CircleCollider2D>();
    character.AddComponent<Platform::Rigidbody2D>();
    engine.Load();
    Frames(1);
    // The piece stands at x = 3, away from the character. This empty result shows that the calls
    // below come from the move and not from loading.
    EXPECT_TRUE(calls.empty());

    character.transform().SetPosition({3.0f, 0.0f, 0.0f});
    Frames(1);
    // The static event goes out before the scene-bound one.
    EXPECT_EQ(calls, (std::vector<std::string>{"OnExecute", "MainEnter", "MainEnterEvent"}));
    // The event carries the controller on the root, although the contact was made with its child
    // collider.
    EXPECT_EQ(pieces, std::vector<Controller*>{piece});
    EXPECT_EQ(targets, std::vector<GameObject*>{&character});
}

TEST_F(TriggerRelayTest, OnlyOneExecutionFiresOncePerActivation)
{
    auto& ignite = MakePiece<IgnitePlayerSubEnter2D>("Trap");
    ignite.onlyOneExecution = true;
    Platform::Collider2D& balloon = Other2D("PlayerSub");
    engine.Load();
    for (int i = 0; i < 3; ++i)
    {
        ignite.OnTriggerEnter2D(balloon);
    }
    // Three contacts give one set of calls, so the second and third were swallowed.
    EXPECT_EQ(calls, (std::vector<std::string>{"OnExecute", "SubEnter", "SubEnterEvent"}));

    // Recycled and spawned again: the piece's object is activated anew.
    piece->gameObject().SetActive(false);
    piece->gameObject().SetActive(true);
    calls.clear();
    ignite.OnTriggerEnter2D(balloon);
    ignite.OnTriggerEnter2D(balloon);
    EXPECT_EQ(calls, (std::vector<std::string>{"OnExecute", "SubEnter", "SubEnterEvent"}));

    // Without the flag every contact fires.
    ignite.onlyOneExecution = false;
    calls.clear();
    ignite.OnTriggerEnter2D(balloon);
    ignite.OnTriggerEnter2D(balloon);
    // Two contacts with three calls each. The relay has already fired in this activation, yet
    // without the flag that no longer holds it back.
    EXPECT_EQ(calls.size(), 6u);
}

TEST_F(TriggerRelayTest, DeadPieceDoesNotFire)
{
    auto& ignite = MakePiece<IgnitePlayerMainEnter2D>("Road");
    engine.Load();
    piece->isActive = false;
    ignite.OnTriggerEnter2D(Other2D("Player"));
    EXPECT_TRUE(calls.empty());
    // A contact refused because of the dead piece does not count as an execution.
    EXPECT_FALSE(ignite.isExecuted);
}

TEST_F(TriggerRelayTest, StaticEventsGoOutWithoutARelayInTheScene)
{
    auto& ignite = MakePiece<IgnitePlayerMainExit2D>("Road");
    // Destroying the relay's object leaves no scene-bound listener. The frame stepped below lets
    // this take effect before the instance is checked.
    relay->gameObject().Destroy();
    engine.Load();
    Frames(1);
    ASSERT_EQ(TriggerManager::instance(), nullptr);
    ignite.OnTriggerExit2D(Other2D("Player"));
    // "MainExitEvent" is missing because it belonged to the destroyed relay, while the static
    // event does not depend on one.
    EXPECT_EQ(calls, (std::vector<std::string>{"OnExecute", "MainExit"}));
    TriggerManager::Execute(nullptr, piece->gameObject());
    // Still the two entries from above: a null first argument adds no call.
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(TriggerRelayTest, TriggerSetsUpEveryRelayOrLogsWhatIsMissing)
{
    auto& first = MakePiece<IgnitePlayerMainEnter2D>("Road");
    // This child comes after the root's Trigger, which works because the engine is not loaded yet
    // and the relays are gathered on loading.
    GameObject& second = scene().CreateObject("Second", &piece->gameObject());
    auto* exit = second.AddComponent<IgnitePlayerMainExit2D>();

    // Two incomplete objects: this one has a Trigger and a relay but no controller, the next one a
    // controller and a Trigger but no relay.
    GameObject& bare = scene().CreateObject("Bare");
    bare.AddComponent<Trigger>();
    bare.AddComponent<IgnitePlayerMainEnter2D>();
    GameObject& empty = scene().CreateObject("Empty");
    empty.AddComponent<Piece>();
    empty.AddComponent<Trigger>();

    // Has to exist before Load, since the errors are logged while the objects are set up.
    TestSupport::LogCapture log;
    engine.Load();
    auto* trigger = piece->GetComponent<Trigger>();
    ASSERT_EQ(trigger->ignites.size(), 2u);
    EXPECT_EQ(trigger->ignites[0].Get(), &first);
    EXPECT_EQ(trigger->ignites[1].Get(), exit);
    EXPECT_EQ(first.controller(), piece);
    EXPECT_EQ(exit->trigger(), trigger);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "Please add any component component.."));
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "Please add any ignite component.."));
    EXPECT_EQ(bare.GetComponent<Ignite>()->controller(), nullptr);
}

} // namespace
