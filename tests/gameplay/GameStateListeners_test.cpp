/*
 * Drives state writes through GameStateManager and checks which feedback events fire in the
 * components that listen to them. The fixture puts both managers in the scene; a test then adds
 * its listener, binds counters or recorders to the listener's events, calls engine.Load() and only
 * then writes states. Delayed reactions are checked by advancing whole frames, at 60 frames to the
 * second. The DelayCall test uses no fixture, because it needs a process in which no
 * FeedbackManager instance exists.
 */
#include "gameplay/GameStateListeners.h"

#include "gameplay/FeedbackManager.h"
#include "gameplay/GameStateManager.h"
#include "gameplay/GameUITest.h"
#include "platform/scene/Time.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

class GameStateListenersTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        auto& root = scene().CreateObject("Managers");
        root.AddComponent<GameStateManager>();
        root.AddComponent<FeedbackManager>();
    }
};

TEST_F(GameStateListenersTest, GSFeedbackListenerInvokesTheEventOfEachState)
{
    auto* listener = scene().CreateObject("Listener").AddComponent<GSFeedbackListener>();
    std::vector<std::string> calls;
    // Pairs each event with the name it will record, so one loop binds them all and a wrongly
    // chosen event shows up as a wrong name.
    const std::vector<std::pair<FeedbackStateEvent*, std::string>> events = {
        {&listener->OnGSInit, "Init"},
        {&listener->OnGSReady, "Ready"},
        {&listener->OnGSIdle, "Idle"},
        {&listener->OnGSPlay, "Play"},
        {&listener->OnGSPause, "Pause"},
        {&listener->OnGSRestart, "Restart"},
        {&listener->OnGSWaitGameOver, "WaitGameOver"},
        {&listener->OnGSGameOver, "GameOver"},
        {&listener->OnGSWaitComplete, "WaitComplete"},
        {&listener->OnGSComplete, "Complete"},
        {&listener->OnGSReborn, "Reborn"},
    };
    for (const auto& [event, name] : events)
    {
        // The init-capture gives the closure its own copy of the name; a structured binding cannot
        // be captured directly before C++20. The list is captured by reference, so all handlers
        // append to the same one.
        event->Bind([&calls, name = name] { calls.push_back(name); });
    }
    engine.Load();

    // Neighbouring rows differ, so each write is a real change. Both reborn states lead to the one
    // Reborn event, and None leads to Init.
    const std::vector<std::pair<GameState, std::string>> table = {
        {GameState::LoadMain, ""},
        {GameState::Idle, "Idle"},
        {GameState::LoadGame, ""},
        {GameState::Init, "Init"},
        {GameState::Ready, "Ready"},
        {GameState::Play, "Play"},
        {GameState::Pause, "Pause"},
        {GameState::WaitGameOver, "WaitGameOver"},
        {GameState::GameOver, "GameOver"},
        {GameState::RebornContinue, "Reborn"},
        {GameState::RebornCheckPoint, "Reborn"},
        {GameState::WaitComplete, "WaitComplete"},
        {GameState::Complete, "Complete"},
        {GameState::Restart, "Restart"},
        {GameState::Next, ""},
        {GameState::WaitReborn, ""},
        {GameState::Tutorial, ""},
        {GameState::None, "Init"},
    };
    for (const auto& [state, expected] : table)
    {
        calls.clear();
        GameStateManager::SetCurrentState(state);
        // A row without a name expects an empty list; wrapping the name directly would expect one
        // call that recorded an empty string.
        const std::vector<std::string> want = expected.empty() ? std::vector<std::string>{}
                                                               : std::vector<std::string>{expected};
        EXPECT_EQ(want, calls) << GameStateName(state);
    }
}

TEST_F(GameStateListenersTest, StateListenerReactsToEveryEntryOfItsState)
{
    auto& object = scene().CreateObject("PlayFx");
    auto* listener = object.AddComponent<GameStateFeedbackListener>();
    listener->gameState = GameState::Play;
    int invoked = 0;
    listener->listenEvents.Bind([&] { ++invoked; });
    engine.Load();
    TestSupport::LogCapture log;

    // Play is entered twice, from Ready and from Pause, so the count is 2: a resume is an entry
    // like the first one.
    GameStateManager::Ready();
    GameStateManager::Play();
    GameStateManager::Pause();
    GameStateManager::Play();
    EXPECT_EQ(2, invoked);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Info, "PlayFx: Play"));
}

TEST_F(GameStateListenersTest, DisabledStateListenerReactsOnlyWhenAskedTo)
{
    auto& quiet = scene().CreateObject("Quiet");
    auto* quietListener = quiet.AddComponent<GameStateFeedbackListener>();
    quietListener->gameState = GameState::Init;
    auto& eager = scene().CreateObject("Eager");
    auto* eagerListener = eager.AddComponent<GameStateFeedbackListener>();
    eagerListener->gameState = GameState::Init;
    eagerListener->listenningWhileDisable = true;
    int quietCount = 0;
    int eagerCount = 0;
    quietListener->listenEvents.Bind([&] { ++quietCount; });
    eagerListener->listenEvents.Bind([&] { ++eagerCount; });
    engine.Load();

    quiet.SetActive(false);
    eager.SetActive(false);
    EXPECT_FALSE(quietListener->isActive);
    // Both objects are inactive here, so the flag alone decides: quiet stays at 0 while eager
    // reaches 1.
    GameStateManager::Init();
    EXPECT_EQ(0, quietCount);
    EXPECT_EQ(1, eagerCount);

    quiet.SetActive(true);
    // Init is still the current state, and writing it again would raise no change; passing through
    // Idle makes the next Init a new entry. The final count of 1 also shows that the Init missed
    // while inactive is not made up for on activation.
    GameStateManager::Idle(false);
    GameStateManager::Init();
    EXPECT_EQ(1, quietCount);
}

TEST_F(GameStateListenersTest, StateListenerDelayRunsOnGameTime)
{
    auto* listener = scene().CreateObject("Late").AddComponent<GameStateFeedbackListener>();
    listener->gameState = GameState::Ready;
    listener->delay = 0.05f;
    int invoked = 0;
    listener->listenEvents.Bind([&] { ++invoked; });
    engine.Load();

    GameStateManager::Ready();
    // Two frames are about 0.033 s, short of the 0.05 s delay; the third frame reaches it.
    Frames(2);
    EXPECT_EQ(0, invoked);
    Frames(1);
    EXPECT_EQ(1, invoked);
}

TEST(FeedbackManagerDelayCall, NonPositiveDelayRunsAtOnceWithoutBus)
{
    ASSERT_EQ(nullptr, FeedbackManager::instance());
    int ran = 0;
    FeedbackManager::DelayCall(0.0f, [&] { ++ran; });
    FeedbackManager::DelayCall(-1.0f, [&] { ++ran; });
    // The first two calls add 1 each before they return. This one would add 10, so a total of 2
    // tells that it has not run.
    FeedbackManager::DelayCall(0.5f, [&] { ran += 10; });
    EXPECT_EQ(2, ran);
}

TEST_F(GameStateListenersTest, GameUITestWritesIdleAfterOneUnscaledSecond)
{
    scene().CreateObject("Test").AddComponent<GameUITest>();
    engine.Load();
    // Game time stands still; the call runs on real time all the same.
    Platform::Time::SetTimeScale(0.0f);
    // 59 frames fall just short of one second and the 60th completes it.
    Frames(59);
    EXPECT_EQ(GameState::None, GameStateManager::CurrentState());
    Frames(1);
    EXPECT_EQ(GameState::Idle, GameStateManager::CurrentState());
    // The time scale is static, so it is put back for the tests that follow.
    Platform::Time::SetTimeScale(1.0f);
}

} // namespace
