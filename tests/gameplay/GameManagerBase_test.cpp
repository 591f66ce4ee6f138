/*
 * Runs two managers built on the same base against one shared game state. Loading the engine makes
 * them write the first state; after that, each state change is passed to one virtual handler on
 * both, and the recorders log which one ran. The last test steps frames to check the slow-motion
 * tweens and their completion callbacks.
 */
#include "gameplay/GameManagerBase.h"

#include "gameplay/GameStateManager.h"
#include "platform/scene/Time.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Records which handler each change reached.
template <typename Self> class Recorder : public GameManagerBase<Self>
{
public:
    // Handler names in call order, so a doubled or extra call fails the comparison just as a
    // missing one does.
    std::vector<std::string> calls;

    // Touches are logged too, though no expected list contains one, so a stray touch would show up
    // as a mismatch.
    void TouchPanelEventScript_OnPointerDownHandle(Platform::Vector3) override { calls.push_back("Touch"); }
    void IdleGame() override { calls.push_back("IdleGame"); }
    void LoadGame() override { calls.push_back("LoadGame"); }
    void InitGame() override { calls.push_back("InitGame"); }
    void PlayGame() override { calls.push_back("PlayGame"); }
    void PauseGame() override { calls.push_back("PauseGame"); }
    void ResumeGame() override { calls.push_back("ResumeGame"); }
    void RestartGame() override { calls.push_back("RestartGame"); }
    void QuitGame() override { calls.push_back("QuitGame"); }
    void NextGame() override { calls.push_back("NextGame"); }
    void WaitingGameOver() override { calls.push_back("WaitingGameOver"); }
    void WaitingGameComplete() override { calls.push_back("WaitingGameComplete"); }
    void RebornContinueGame() override { calls.push_back("RebornContinueGame"); }
    void RebornCheckPointGame() override { calls.push_back("RebornCheckPointGame"); }
    void GameOver() override { calls.push_back("GameOver"); }
    void CompleteGame() override { calls.push_back("CompleteGame"); }
    void ReadyGame() override { calls.push_back("ReadyGame"); }
    void TutotialGame() override { calls.push_back("TutotialGame"); }
};

// Passing itself as Self gives each recorder its own base type, and so its own instance(). With
// one shared type the two managers could not both be registered.
class CoreRecorder : public Recorder<CoreRecorder>
{
};
class UiRecorder : public Recorder<UiRecorder>
{
};

class GameManagerBaseTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        auto& root = scene().CreateObject("Managers");
        root.AddComponent<GameStateManager>();
        core = root.AddComponent<CoreRecorder>();
        ui = root.AddComponent<UiRecorder>();
    }

    CoreRecorder* core = nullptr;
    UiRecorder* ui = nullptr;
};

TEST_F(GameManagerBaseTest, CreationSetsFrameRateAndStartWritesLoadMainOnce)
{
    int raised = 0;
    // Subscribed before Load so that the managers' first state write is counted, and removed
    // afterwards because the callback refers to a local counter.
    const Platform::EventId id = GameStateManager::OnStateChanged.Add([&](GameState, GameState) { ++raised; });
    engine.Load();
    GameStateManager::OnStateChanged.Remove(id);

    EXPECT_EQ(60, Platform::Time::targetFrameRate());
    EXPECT_EQ(0, Platform::Time::vSyncCount());
    EXPECT_EQ(core, CoreRecorder::instance());
    EXPECT_EQ(ui, UiRecorder::instance());
    // The second manager's write holds the same value and raises nothing.
    EXPECT_EQ(1, raised);
    EXPECT_EQ(GameState::LoadMain, GameStateManager::CurrentState());
    // LoadMain has no handler, so the first write leaves the log empty.
    EXPECT_TRUE(core->calls.empty());
}

TEST_F(GameManagerBaseTest, DispatchesEachStateToItsHandler)
{
    engine.Load();
    // Row order matters. Play gives PlayGame after Ready but ResumeGame after Pause, and no row
    // repeats the state before it, since writing an unchanged value raises nothing. An empty name
    // means that no handler may run.
    const std::vector<std::pair<GameState, std::string>> table = {
        {GameState::Idle, "IdleGame"},
        {GameState::LoadGame, "LoadGame"},
        {GameState::Init, "InitGame"},
        {GameState::Ready, "ReadyGame"},
        {GameState::Play, "PlayGame"},
        {GameState::Pause, "PauseGame"},
        {GameState::Play, "ResumeGame"},
        {GameState::WaitGameOver, "WaitingGameOver"},
        {GameState::GameOver, "GameOver"},
        {GameState::RebornContinue, "RebornContinueGame"},
        {GameState::RebornCheckPoint, "RebornCheckPointGame"},
        {GameState::WaitComplete, "WaitingGameComplete"},
        {GameState::Complete, "CompleteGame"},
        {GameState::Restart, "RestartGame"},
        {GameState::Next, "NextGame"},
        {GameState::Tutorial, "TutotialGame"},
        {GameState::WaitReborn, ""},
        {GameState::None, ""},
        {GameState::LoadMain, ""},
    };
    for (const auto& [state, handler] : table)
    {
        // Both logs are emptied before the write, so each row sees just the calls its own change
        // caused.
        core->calls.clear();
        ui->calls.clear();
        GameStateManager::SetCurrentState(state);
        const std::vector<std::string> want =
            handler.empty() ? std::vector<std::string>{} : std::vector<std::string>{handler};
        EXPECT_EQ(want, core->calls) << GameStateName(state);
        EXPECT_EQ(want, ui->calls) << GameStateName(state);
    }
}

TEST_F(GameManagerBaseTest, SlowMotionTweensTimeScaleOnUnscaledTime)
{
    engine.Load();
    bool slowDone = false;
    core->DOSlowMotion(0.2f, 0.5f, [&] { slowDone = true; });
    // The tween takes 0.5 s and ends on frame 30, which makes a frame 1/60 s. After 29 frames it
    // must still be above its target.
    Frames(29);
    EXPECT_FALSE(slowDone);
    EXPECT_GT(Platform::Time::timeScale(), 0.2f);
    Frames(1);
    EXPECT_TRUE(slowDone);
    EXPECT_FLOAT_EQ(0.2f, Platform::Time::timeScale());

    bool stopDone = false;
    core->DOStopSlowMotion(0.5f, 0.25f, [&] { stopDone = true; });
    Frames(15);
    // Still in the delay: the scale has not moved.
    EXPECT_FLOAT_EQ(0.2f, Platform::Time::timeScale());
    // The two times add up to 0.75 s, or 45 frames: 15 above and 30 here. On scaled time, 45
    // frames at 0.2 would pass only 0.15 s and the callback would not have run yet.
    Frames(30);
    EXPECT_TRUE(stopDone);
    EXPECT_FLOAT_EQ(1.0f, Platform::Time::timeScale());
}

} // namespace
