/*
 * Queues actions from worker threads and from the main thread, then steps an engine to see when,
 * where and in what order they run. Nothing runs at the time of queuing: a step takes what is
 * waiting, and destroying the engine drops the rest.
 */
#include "platform/scene/MainThreadDispatcher.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneTrace.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace Platform;
using TestSupport::EngineTest;

using DispatcherQueue = EngineTest;

TEST_F(DispatcherQueue, DispatcherRunsActionsFromOtherThreadsOnTheMainThread)
{
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<int> offMain{0};
    int ran = 0;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
    {
        workers.emplace_back(
            [&]
            {
                for (int i = 0; i < 250; ++i)
                {
                    MainThreadDispatcher::Enqueue(
                        [&]
                        {
                            // A plain int is enough because the actions are expected to run on the
                            // stepping thread, which also reads it.
                            ++ran;
                            if (std::this_thread::get_id() != mainThread)
                            {
                                ++offMain;
                            }
                        });
                }
            });
    }
    // Joining first makes the count exact: 4 workers with 250 actions each leave 1000 waiting
    // before the step.
    for (auto& worker : workers)
    {
        worker.join();
    }
    EXPECT_EQ(ran, 0);
    engine->Step();
    EXPECT_EQ(ran, 1000);
    EXPECT_EQ(offMain.load(), 0);
    EXPECT_EQ(MainThreadDispatcher::pendingCount(), 0u);
}

TEST_F(DispatcherQueue, DispatcherKeepsOrderAndDefersActionsQueuedWhileRunning)
{
    TestSupport::LogCapture log;
    std::vector<std::string> order;
    MainThreadDispatcher::Enqueue([&] { order.push_back("first"); });
    // The exception is logged and the action after it still runs.
    MainThreadDispatcher::Enqueue([] { throw std::runtime_error("bad action"); });
    MainThreadDispatcher::Enqueue(
        [&]
        {
            order.push_back("second");
            // Held back until the next step, so an action that queues itself again cannot keep a
            // frame from ending.
            MainThreadDispatcher::Enqueue([&] { order.push_back("next frame"); });
        });
    engine->Step();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "bad action"));
    engine->Step();
    EXPECT_EQ(order.back(), "next frame");
}

TEST(MainThreadDispatcher, ShutdownDropsWhatIsLeft)
{
    bool ran = false;
    {
        Engine engine(std::make_unique<HeadlessBackend>());
        MainThreadDispatcher::Enqueue([&ran] { ran = true; });
    }
    EXPECT_EQ(MainThreadDispatcher::pendingCount(), 0u);
    EXPECT_FALSE(ran);
}
