/*
 * Exercises the feedback bus: delayed calls, data queued per state, and the listener and handler
 * components that react to a state. The fixture puts a bus in the scene and records the states
 * sent through the static event, so a test can compare what was broadcast with what its components
 * did. A test adds its own components first, then loads the engine, then sends. Delays are counted
 * in frames of 1/60 s of game time.
 */
#include "gameplay/FeedbackListeners.h"
#include "gameplay/FeedbackManager.h"
#include "platform/scene/Time.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

class FeedbackBusTest : public TestSupport::EngineFixture
{
protected:
    // The bus is created here but not loaded, so a test can still add listeners or handlers before
    // it calls engine.Load(), or leave the load out to see how an unloaded bus behaves.
    void SetUp() override
    {
        bus = scene().CreateObject("Bus").AddComponent<FeedbackManager>();
        sent = FeedbackManager::onFeedbackListener.Add([this](FeedbackState fs) { states.push_back(fs); });
    }
    // The event is static and the recording lambda holds this fixture, so a subscription left
    // behind would write into a destroyed object during the next test.
    void TearDown() override { FeedbackManager::onFeedbackListener.Remove(sent); }

    FeedbackManager* bus = nullptr;
    std::vector<FeedbackState> states;
    Platform::EventId sent = 0;
};

TEST_F(FeedbackBusTest, DelayCallWaitsGameTimeAndReusesTheCommonWaits)
{
    engine.Load();
    struct Case
    {
        float delay;
        // Points at the bus member expected to serve this delay; null means the delay has no
        // shared wait.
        const Platform::WaitForSeconds* cached;
        int frames;
    };
    const std::vector<Case> cases = {{0.1f, &bus->wait0dot1s, 6},
                                     {0.2f, &bus->wait0dot2s, 12},
                                     {0.5f, &bus->wait0dot5s, 30},
                                     {1.0f, &bus->wait1s, 60},
                                     {0.3f, nullptr, 18}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.delay);
        // Compares addresses, not durations: an equal wait stored elsewhere would fail.
        EXPECT_EQ(bus->CachedWait(c.delay), c.cached);
        int ran = 0;
        FeedbackManager::DelayCall(c.delay, [&ran] { ++ran; });
        // Stops one frame short, then runs the last one. For 0.1 s that is 5 frames without a call
        // and the call in the 6th, so both an early and a late call are caught.
        Frames(c.frames - 1);
        EXPECT_EQ(ran, 0);
        Frames(1);
        EXPECT_EQ(ran, 1);
    }

    // Game time: a stopped clock holds the call back.
    int ran = 0;
    Platform::Time::SetTimeScale(0.0f);
    FeedbackManager::DelayCall(0.1f, [&ran] { ++ran; });
    Frames(20);
    EXPECT_EQ(ran, 0);
    Platform::Time::SetTimeScale(1.0f);
    // The 20 frames at scale 0 added no game time, so the 0.1 s still lies ahead here and has to
    // pass within these 7 frames.
    Frames(7);
    EXPECT_EQ(ran, 1);
    // Not positive: at once; an empty action is harmless.
    FeedbackManager::DelayCall(0.0f, [&ran] { ++ran; });
    FeedbackManager::DelayCall(-1.0f, [&ran] { ++ran; });
    FeedbackManager::DelayCall(0.1f, nullptr);
    Frames(6);
    // One call from the held-back wait plus one each for the delays 0 and -1; the null action adds
    // nothing and must not crash when its wait ends.
    EXPECT_EQ(ran, 3);
}

TEST_F(FeedbackBusTest, DataQueuesPerStateOldestFirst)
{
    engine.Load();
    FeedbackManager::Send(FeedbackState::ActionHit, FeedbackData{1, 0.5f, {1.0f, 2.0f, 3.0f}, {}});
    FeedbackManager::Send(FeedbackState::ActionHit, FeedbackData{2, 0.0f, {}, bus->gameObject().handle()});
    FeedbackManager::Send(FeedbackState::ActionMiss);
    EXPECT_EQ(states, (std::vector<FeedbackState>{FeedbackState::ActionHit, FeedbackState::ActionHit,
                                                  FeedbackState::ActionMiss}));
    EXPECT_EQ(FeedbackManager::GetData(FeedbackState::ActionHit).v3, (Platform::Vector3{1.0f, 2.0f, 3.0f}));
    // GetData takes the entry off its queue: the first call returned the entry with the vector,
    // this one returns the entry with i = 2, and the next finds the queue empty and gets default
    // values instead of an error.
    const FeedbackData second = FeedbackManager::GetData(FeedbackState::ActionHit);
    EXPECT_EQ(second.i, 2);
    EXPECT_EQ(second.tf.Get(), &bus->gameObject());
    const FeedbackData none = FeedbackManager::GetData(FeedbackState::ActionHit);
    EXPECT_EQ(none.i, 0);
    EXPECT_EQ(none.f, 0.0f);
    EXPECT_EQ(none.v3, Platform::Vector3::Zero());
    EXPECT_FALSE(none.tf);
    EXPECT_EQ(FeedbackManager::GetData(FeedbackState::ActionMiss).i, 0);
}

TEST_F(FeedbackBusTest, DataWithoutABusIsDroppedButTheStateIsSent)
{
    // Never loaded: the bus has had no creation hook.
    TestSupport::LogCapture log;
    FeedbackManager::Send(FeedbackState::Checkpoint_1, FeedbackData{5, 0.0f, {}, {}});
    // Listeners hear the state although its data was dropped, so a listener that reads data must
    // cope with defaults: GetData gives 0 here, not the 5 that was sent.
    EXPECT_EQ(states, std::vector<FeedbackState>{FeedbackState::Checkpoint_1});
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "[FeedbackManager] no bus in the scene"));
    EXPECT_EQ(FeedbackManager::GetData(FeedbackState::Checkpoint_1).i, 0);
}

TEST_F(FeedbackBusTest, ListenerReactsOnlyWhileEnabledAndAfterItsDelay)
{
    auto& object = scene().CreateObject("Effect");
    auto* listener = object.AddComponent<FeedbackListener>();
    listener->feedbackState = FeedbackState::ActionPerfect;
    listener->delay = 0.1f;
    int invoked = 0;
    listener->listenEvents.Bind([&invoked] { ++invoked; });
    engine.Load();

    FeedbackManager::Send(FeedbackState::ActionNormal);
    FeedbackManager::Send(FeedbackState::ActionPerfect);
    // 0.1 s is 6 frames. ActionNormal was sent too, so a listener that ignored its feedbackState
    // would count 2.
    Frames(6);
    EXPECT_EQ(invoked, 1);

    object.SetActive(false);
    FeedbackManager::Send(FeedbackState::ActionPerfect);
    // Waits out the full delay, so that a call which was merely late would still be noticed.
    Frames(6);
    EXPECT_EQ(invoked, 1);

    object.SetActive(true);
    listener->delay = 0.0f;
    FeedbackManager::Send(FeedbackState::ActionPerfect);
    // Checked without running a frame: a delay of 0 invokes the event inside Send.
    EXPECT_EQ(invoked, 2);
}

TEST_F(FeedbackBusTest, ListenerManagerInvokesTheEventOfEachStateAtOnce)
{
    auto* manager = scene().CreateObject("Listeners").AddComponent<FeedbackListenerManager>();
    std::vector<std::string> calls;
    const std::vector<std::pair<FeedbackStateEvent*, std::string>> events = {
        {&manager->OnActionHit, "Hit"},         {&manager->OnActionPerfect, "Perfect"},
        {&manager->OnActionNormal, "Normal"},   {&manager->OnActionMiss, "Miss"},
        {&manager->OnInRange, "InRange"},       {&manager->OnCheckpoint_1, "C1"},
        {&manager->OnCheckpoint_2, "C2"},       {&manager->OnCheckpoint_3, "C3"},
        {&manager->OnEndOfCombo, "EndOfCombo"},
    };
    for (const auto& [event, name] : events)
    {
        // The init-capture copies the name, because a structured binding cannot be captured by its
        // plain name before C++20.
        event->Bind([&calls, name = name] { calls.push_back(name); });
    }
    engine.Load();
    const std::vector<std::pair<FeedbackState, std::vector<std::string>>> table = {
        {FeedbackState::Start, {}},
        {FeedbackState::End, {}},
        {FeedbackState::ActionPerfect, {"Perfect"}},
        {FeedbackState::ActionNormal, {"Normal"}},
        {FeedbackState::ActionMiss, {"Miss"}},
        {FeedbackState::InRange, {"InRange"}},
        {FeedbackState::Checkpoint_1, {"C1"}},
        {FeedbackState::Checkpoint_2, {"C2"}},
        {FeedbackState::Checkpoint_3, {"C3"}},
        {FeedbackState::ActionHit, {"Hit"}},
        {FeedbackState::EndOfCombo, {}},
    };
    for (const auto& [state, expected] : table)
    {
        calls.clear();
        FeedbackManager::Send(state);
        EXPECT_EQ(calls, expected) << static_cast<int>(state);
    }

    // Gone from the bus once destroyed.
    manager->gameObject().Destroy();
    Frames(1);
    calls.clear();
    FeedbackManager::Send(FeedbackState::ActionHit);
    EXPECT_TRUE(calls.empty());
}

TEST_F(FeedbackBusTest, HandlerManagerRunsHandlersOfAStateInComponentOrder)
{
    auto& object = scene().CreateObject("Handlers");
    std::vector<std::string> calls;
    // Handlers share one object, and the order of these calls is the component order that the test
    // expects to see in the log.
    auto addHandler = [&](FeedbackState state, const std::string& name, float delay)
    {
        auto* handler = object.AddComponent<FeedbackHandler>();
        handler->feedbackState = state;
        handler->delay = delay;
        handler->handleEvents.Bind([&calls, name] { calls.push_back(name); });
    };
    addHandler(FeedbackState::ActionHit, "hit-a", 0.0f);
    addHandler(FeedbackState::ActionMiss, "miss", 0.0f);
    addHandler(FeedbackState::ActionHit, "hit-b", 0.0f);
    addHandler(FeedbackState::ActionHit, "hit-late", 0.5f);
    auto* manager = object.AddComponent<FeedbackHandlerManager>();
    engine.Load();

    manager->DoFeedback(FeedbackState::ActionHit, false);
    EXPECT_EQ(calls, (std::vector<std::string>{"hit-a", "hit-b"}));
    // The last argument decides whether the state also goes out on the bus; with false the
    // handlers run and the fixture records nothing.
    EXPECT_TRUE(states.empty());
    Frames(30);
    EXPECT_EQ(calls, (std::vector<std::string>{"hit-a", "hit-b", "hit-late"}));

    calls.clear();
    // No handler has this state, yet with true it is still broadcast, so the two effects do not
    // depend on each other.
    manager->DoFeedback(FeedbackState::Checkpoint_2, true);
    manager->DoFeedback(FeedbackState::ActionMiss, FeedbackData{7, 0.0f, {}, {}}, true);
    EXPECT_EQ(calls, std::vector<std::string>{"miss"});
    EXPECT_EQ(states, (std::vector<FeedbackState>{FeedbackState::Checkpoint_2, FeedbackState::ActionMiss}));
    EXPECT_EQ(FeedbackManager::GetData(FeedbackState::ActionMiss).i, 7);
}

} // namespace
