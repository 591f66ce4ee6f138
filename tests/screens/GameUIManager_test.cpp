// The screen flow's load steps: LoadGame asks for the stage, a failed load
// returns through None to Idle, and Ready fills the overlay before hiding it.
#include "gameplay/GameStateManager.h"
#include "music/OnlineDataSample.h"
#include "screens/GameUIManager.h"
#include "screens/UILoadGame.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

class GameUIManagerTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        UILoadGame::currentProcess = 0.0f;
        UILoadGame::lastFillAmount = 0.0f;
        auto& game = scene().CreateObject("Game");
        game.AddComponent<GameStateManager>();
        game.AddComponent<GameUIManager>();
        game.AddComponent<UILoadGame>();
        game.AddComponent<OnlineDataSample>();
        engine.Load();
        recorder = GameStateManager::OnStateChanged.Add([this](GameState current, GameState)
                                                        { states.push_back(current); });
    }

    void TearDown() override { GameStateManager::OnStateChanged.Remove(recorder); }

    // Without a data manager start-up waits for the data, logging each frame.
    TestSupport::LogCapture logs;
    Platform::EventId recorder = 0;
    std::vector<GameState> states;
};

TEST_F(GameUIManagerTest, LoadThatCannotBePreparedReturnsThroughNoneToIdle)
{
    // Without a stage catalogue there is no current stage: its audio never
    // comes, and the preparation gives up after 15 s.
    GameStateManager::LoadGame();
    Frames(1100);
    EXPECT_EQ(states, (std::vector<GameState>{GameState::LoadGame, GameState::None, GameState::Idle}));
    EXPECT_EQ(UILoadGame::Status(), UIAnimStatus::IsHide);
}

TEST_F(GameUIManagerTest, ReadyFillsTheOverlayToOneThenHidesIt)
{
    UILoadGame::Init(true);
    for (int i = 0; i < 33; ++i)
    {
        UILoadGame::Process(-1.0f, 1.0f, "");
    }
    GameStateManager::Ready();
    EXPECT_EQ(UILoadGame::Status(), UIAnimStatus::IsShow);
    // Eight more advances, one a frame, reach 1.0; the routine hides the
    // overlay when it next finds it full.
    Frames(7);
    EXPECT_EQ(UILoadGame::Status(), UIAnimStatus::IsShow);
    Frames(1);
    EXPECT_EQ(UILoadGame::Status(), UIAnimStatus::IsHide);
    EXPECT_GE(UILoadGame::currentProcess, 1.0f);
}

} // namespace
