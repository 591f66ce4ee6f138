// A stage played through the game's main scene, as the play command plays
// it: start-up loads the data, the main screen's play steps start the chosen
// stage, and the run ends on the result screen.
#include "app/PlayFlow.h"
#include "app/scene/GameScene.h"
#include "data/DataManager.h"
#include "data/GameConfig.h"
#include "data/StageDatas.h"
#include "gameplay/GameStateManager.h"
#include "gameplay/GameStatistics.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Preferences.h"
#include "platform/scene/MainThreadDispatcher.h"
#include "platform/scene/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "screens/UIGameOver.h"
#include "tests/support/BusyMachine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "ui/UIAnimation.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

class PlayFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::DataFolder::SetPath(folder.Path());
        Platform::Screen::SetSize(540, 960);
        Platform::Audio::SetDevice(std::make_shared<Platform::HeadlessAudioDevice>());
        // The score an earlier run in this process left, as a fresh process has it.
        GameStatistics::SetScore(-1);
        subscription = GameStateManager::OnStateChanged.Add([this](GameState current, GameState)
                                                            { states.push_back(current); });
    }

    void TearDown() override
    {
        GameStateManager::OnStateChanged.Remove(subscription);
        Platform::Audio::SetDevice(nullptr);
        Platform::MainThreadDispatcher::Clear();
        Platform::Preferences::DeleteAll();
        Platform::Screen::Reset();
        DataManager::Clear();
        Platform::DataFolder::SetPath({});
    }

    int Count(GameState state) const
    {
        return static_cast<int>(std::count(states.begin(), states.end(), state));
    }

    static std::shared_ptr<StageData> Stage(const std::string& id)
    {
        return DataManager::StageDatas()->FindId(id);
    }

    static bool BackButtonShown(const PlayFlow& flow)
    {
        const Platform::Button* back = flow.scene().result->backButton;
        return back != nullptr && back->gameObject().activeInHierarchy();
    }

    // Where a player taps the element: its centre on screen.
    static Platform::Vector3 Centre(const Platform::Component& element)
    {
        const auto corners = element.gameObject().GetComponent<Platform::RectTransform>()->GetWorldCorners();
        return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f, 0.0f};
    }

    TestSupport::TempFolder folder;
    std::vector<GameState> states;
    Platform::EventId subscription = 0;
};

// On a fresh data folder start-up's first play would start the current
// stage by itself; the flow plays the stage it was given, once.
TEST_F(PlayFlowTest, OnAFreshDataFolderTheChosenStageIsPlayedOnceAndEndsOnTheResultScreen)
{
    TestSupport::LogCapture log;
    PlayOptions options;
    PlayFlow flow(options);
    flow.Start();
    ASSERT_TRUE(flow.WaitForData());
    ASSERT_TRUE(DataManager::IsFirstTime);
    ASSERT_EQ(DataManager::GameConfig()->playAtFirstTime, 1) << "start-up's first play would apply";
    ASSERT_NE(DataManager::CurrentStage()->id, "river_steps");
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadMain);

    flow.Play(Stage("river_steps"));
    while (!flow.Finished())
    {
        flow.Step();
    }
    const PlayResult result = flow.Result();
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(DataManager::CurrentStage()->id, "river_steps");
    EXPECT_TRUE(log.Contains("Start-up ends without a way on: the state is already"));
    // The result's sequence has finished: its buttons stand over the run.
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Complete);
    EXPECT_EQ(flow.scene().result->Status, UIAnimStatus::IsShow);
    EXPECT_TRUE(BackButtonShown(flow));
    EXPECT_EQ(flow.scene().splash->Status(), UIAnimStatus::IsHide);
    // Nothing else starts a run afterwards: not start-up, not the main screen.
    for (int frame = 0; frame < 5 * 60; ++frame)
    {
        flow.Step();
    }
    EXPECT_EQ(Count(GameState::LoadGame), 1);
    EXPECT_EQ(Count(GameState::Play), 1);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Complete);
    flow.Quit();
}

// In a window the player sees the result and leaves it by its back button;
// the result is the run's as it ended. The window here is a headless backend
// pressed by the test, as a mouse would press.
TEST_F(PlayFlowTest, InAWindowTheResultScreenStaysUntilThePlayerLeavesItByItsBackButton)
{
    auto backend = std::make_unique<Platform::HeadlessBackend>(1);
    Platform::HeadlessBackend& mouse = *backend;
    PlayFlow flow({}, std::move(backend));
    flow.Start();
    ASSERT_TRUE(flow.WaitForData());
    EXPECT_EQ(flow.player(), nullptr);
    flow.Play(Stage("morning_run"));
    const auto press = [&mouse](Platform::Vector3 at)
    {
        const std::int64_t next = Platform::Time::frameCount() + 1;
        mouse.AddPointerDown(next, at);
        mouse.AddPointerUp(next + 1, at);
    };
    const auto stepUntil = [&flow](auto done)
    {
        for (int frame = 0; frame < 60 * 60 * 3 && !done(); ++frame)
        {
            flow.Step();
        }
        return done();
    };
    ASSERT_TRUE(stepUntil([] { return GameStateManager::CurrentState() == GameState::Ready; }));
    // One touch in the middle starts the run; it is never steered, so it is lost.
    press({270.0f, 480.0f, 0.0f});
    // Lost past a quarter of the song: the continue is offered, and stays
    // after its count-down until the player declines it.
    const UIGameOver& screen = *flow.scene().result;
    ASSERT_TRUE(stepUntil(
        [&] { return screen.rebornElapsedTime >= static_cast<float>(screen.rebornElapsedMaxTime); }));
    for (int frame = 0; frame < 5 * 60; ++frame)
    {
        flow.Step();
    }
    ASSERT_TRUE(screen.noThanksButton->gameObject().activeInHierarchy());
    EXPECT_FALSE(BackButtonShown(flow));
    EXPECT_FALSE(flow.Finished());
    press(Centre(*screen.noThanksButton));
    ASSERT_TRUE(stepUntil([&] { return BackButtonShown(flow); }));
    const PlayResult atTheEnd = flow.Result();
    EXPECT_TRUE(atTheEnd.lost);
    EXPECT_GT(atTheEnd.frames, 0);
    // The player looks at the result as long as they like.
    for (int frame = 0; frame < 10 * 60; ++frame)
    {
        flow.Step();
    }
    EXPECT_FALSE(flow.Finished());
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::GameOver);

    const auto corners = flow.scene()
                             .result->backButton->gameObject()
                             .GetComponent<Platform::RectTransform>()
                             ->GetWorldCorners();
    press({(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f, 0.0f});
    ASSERT_TRUE(stepUntil([&] { return flow.Finished(); }));
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle);
    const PlayResult left = flow.Result();
    EXPECT_TRUE(left.lost);
    EXPECT_EQ(left.frames, atTheEnd.frames);
    EXPECT_EQ(left.score, atTheEnd.score);
    EXPECT_EQ(Count(GameState::LoadGame), 1);
    flow.Quit();
}

// Headless, a continue offered after a loss is let pass and declined, as a
// player who does not want it would; then the result's sequence ends the flow.
TEST_F(PlayFlowTest, HeadlessTheContinueIsDeclinedOnceItsCountDownHasRunOut)
{
    TestSupport::LogCapture log;
    PlayOptions options;
    options.player = PlayerKind::Lazy;
    PlayFlow flow(options);
    flow.Start();
    ASSERT_TRUE(flow.WaitForData());
    flow.Play(Stage("morning_run"));
    std::int64_t gameOver = -1;
    while (!flow.Finished())
    {
        flow.Step();
        if (gameOver < 0 && GameStateManager::CurrentState() == GameState::GameOver)
        {
            gameOver = Platform::Time::frameCount();
        }
    }
    ASSERT_GE(gameOver, 0);
    EXPECT_TRUE(flow.Result().lost);
    EXPECT_GT(GameStatistics::Process(), 0.25f) << "a continue was offered";
    EXPECT_TRUE(log.Contains("animContinue: Hide - GameStateManager: GameOver"));
    EXPECT_GE(Platform::Time::frameCount() - gameOver, 5 * 60) << "the count-down ran out first";
    EXPECT_EQ(Count(GameState::RebornContinue) + Count(GameState::RebornCheckPoint), 0);
    EXPECT_EQ(Count(GameState::GameOver), 1);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::GameOver);
    EXPECT_TRUE(BackButtonShown(flow));
    flow.Quit();
}

// The densest demo song played from start-up to the result screen: one line
// per frame (state, song clock, character, score, the result screen's
// status), then the result.
std::string FlowTrace(bool busy)
{
    TestSupport::TempFolder data;
    Platform::DataFolder::SetPath(data.Path());
    GameStatistics::SetScore(-1);
    std::ostringstream trace;
    {
        std::unique_ptr<TestSupport::BusyMachine> others =
            busy ? std::make_unique<TestSupport::BusyMachine>() : nullptr;
        PlayFlow flow({});
        flow.onFrame = [&]
        {
            const GameScene& made = flow.scene();
            const Platform::Vector3 c = made.gameplay.character->transform().position();
            trace << Platform::Time::frameCount() << ' ' << static_cast<int>(GameStateManager::CurrentState())
                  << ' ' << made.gameplay.core->elapsed << ' ' << c.x << ' ' << c.z << ' '
                  << GameStatistics::Score() << ' ' << static_cast<int>(made.result->Status) << '\n';
        };
        flow.Start();
        if (flow.WaitForData())
        {
            flow.Play(DataManager::StageDatas()->FindId("night_drive"));
            while (!flow.Finished())
            {
                flow.Step();
            }
        }
        const PlayResult result = flow.Result();
        trace << "result " << result.completed << ' ' << result.score << ' ' << result.seconds << ' '
              << result.frames << '\n';
        flow.Quit();
    }
    DataManager::Clear();
    Platform::DataFolder::SetPath({});
    return trace.str();
}

TEST_F(PlayFlowTest, AStageRunIsTheSameFrameByFrameOnABusyMachine)
{
    const std::string quiet = FlowTrace(false);
    EXPECT_NE(quiet.find("result 1 "), std::string::npos) << "night_drive did not complete";
    EXPECT_EQ(quiet, FlowTrace(false));
    EXPECT_EQ(quiet, FlowTrace(true));
}

} // namespace
