/*
 * Pins down when GameStateManager raises OnStateChanged, with which values, and what LastState
 * holds afterwards. A recorder subscribed in SetUp stores the raised changes as pairs of current
 * and last state, in order of arrival, and tests compare that list with the writes they made.
 * State and event are reached through static members, so a handler has to be removed before
 * whatever it captures goes away. One test runs without the component, where writes have no
 * effect.
 */
#include "gameplay/GameStateManager.h"

#include "foundation/DebugMode.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{

using Change = std::pair<GameState, GameState>;

class GameStateManagerTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        scene().CreateObject("GameState").AddComponent<GameStateManager>();
        engine.Load();
        recorder = GameStateManager::OnStateChanged.Add(
            [this](GameState current, GameState last) { changes.emplace_back(current, last); });
    }

    // The closure captures this, so recorder must hold the id of the live handler: one left behind
    // would write into a destroyed fixture.
    void TearDown() override { GameStateManager::OnStateChanged.Remove(recorder); }

    std::vector<Change> changes;
    Platform::EventId recorder = 0;
};

TEST_F(GameStateManagerTest, SameValueWriteRaisesNothingButMovesLastState)
{
    GameStateManager::Init();
    GameStateManager::Play();
    EXPECT_EQ(GameState::Init, GameStateManager::LastState());

    // The second Play is no change, so no event follows, yet the last state moves from Init to
    // Play and now equals the current one.
    GameStateManager::Play();
    EXPECT_EQ((std::vector<Change>{{GameState::Init, GameState::None}, {GameState::Play, GameState::Init}}),
              changes);
    EXPECT_EQ(GameState::Play, GameStateManager::LastState());
    EXPECT_EQ(GameState::Play, GameStateManager::CurrentState());
}

TEST_F(GameStateManagerTest, ForcedIdleIsRaisedEvenWhenHeld)
{
    GameStateManager::Idle(false);
    changes.clear();

    GameStateManager::Idle(false);
    EXPECT_TRUE(changes.empty());

    // Forcing goes through None: first Idle to None, then None to Idle. Handlers see two ordinary
    // changes and the state ends at Idle again.
    GameStateManager::Idle(true);
    EXPECT_EQ((std::vector<Change>{{GameState::None, GameState::Idle}, {GameState::Idle, GameState::None}}),
              changes);
}

TEST_F(GameStateManagerTest, NestedWriteSeesOuterValues)
{
    // A handler subscribed before the recorder writes Ready when Init arrives.
    GameStateManager::OnStateChanged.Remove(recorder);
    const Platform::EventId writer = GameStateManager::OnStateChanged.Add(
        [](GameState current, GameState)
        {
            // The nested Ready event calls this handler again; the check lets that inner call
            // return without another write.
            if (current == GameState::Init)
            {
                GameStateManager::Ready();
            }
        });
    // Added again so that it runs after the writer; the new id replaces the old one, which
    // TearDown relies on.
    recorder = GameStateManager::OnStateChanged.Add(
        [this](GameState current, GameState last) { changes.emplace_back(current, last); });

    GameStateManager::Init();
    GameStateManager::OnStateChanged.Remove(writer);

    // The nested change reaches the later handler first; that handler then
    // still receives the outer change's own values.
    EXPECT_EQ((std::vector<Change>{{GameState::Ready, GameState::Init}, {GameState::Init, GameState::None}}),
              changes);
    EXPECT_EQ(GameState::Ready, GameStateManager::CurrentState());
}

TEST_F(GameStateManagerTest, DebugModeLogsEachChange)
{
    TestSupport::LogCapture log;
    GameStateManager::Init();
    EXPECT_FALSE(log.Contains("StateChanged"));

    DebugMode::SetIsDebugMode(true);
    GameStateManager::WaitGameOver();
    // Switched off before the check, since the flag is static and would carry over into other
    // tests.
    DebugMode::SetIsDebugMode(false);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Info, "StateChanged: Init -> WaitGameOver"));
}

TEST_F(GameStateManagerTest, AppPauseSetsBusyFlag)
{
    engine.SetPaused(true);
    EXPECT_TRUE(GameStateManager::isBusy);
    engine.SetPaused(false);
    EXPECT_FALSE(GameStateManager::isBusy);
}

TEST(GameStateManagerWithoutInstance, WritesAreIgnored)
{
    ASSERT_EQ(nullptr, GameStateManager::instance());
    int raised = 0;
    const Platform::EventId id = GameStateManager::OnStateChanged.Add([&](GameState, GameState) { ++raised; });
    GameStateManager::Play();
    // With an instance a forced Idle raises its changes even when Idle is held; here it raises
    // none and the state stays None.
    GameStateManager::Idle(true);
    GameStateManager::OnStateChanged.Remove(id);
    EXPECT_EQ(0, raised);
    EXPECT_EQ(GameState::None, GameStateManager::CurrentState());
}

TEST(GameStateName, NamesEveryValue)
{
    EXPECT_EQ("None", GameStateName(GameState::None));
    EXPECT_EQ("WaitGameOver", GameStateName(GameState::WaitGameOver));
    EXPECT_EQ("Tutorial", GameStateName(GameState::Tutorial));
    // A value without a name of its own comes back as its decimal number.
    EXPECT_EQ("42", GameStateName(static_cast<GameState>(42)));
}

} // namespace
