/*
 * Exercises background tasks under two runners: one that queues work until the test's thread runs
 * it, and one that gives each task a thread. Start returns a handle, and the work runs when the
 * runner gets to it or, on the frame runner, when someone waits on the handle first. Results and
 * exceptions come back through Get. The current runner is global, so the fixture installs its own
 * and removes it again.
 */
#include "platform/core/BackgroundTasks.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using Platform::BackgroundTasks;
using Platform::FrameTaskRunner;
using Platform::BackgroundTask;

namespace
{

// Tasks start on a frame runner of the test's own for its life.
class FrameTasks : public ::testing::Test
{
protected:
    FrameTasks() { BackgroundTasks::SetRunner(&runner); }
    // The body runs before the runner member is destroyed, so the global pointer does not outlive
    // it.
    ~FrameTasks() override { BackgroundTasks::SetRunner(nullptr); }

    FrameTaskRunner runner;
};

} // namespace

TEST_F(FrameTasks, RunAllRunsTheTasksInStartOrderHereWithThoseTheyStart)
{
    std::vector<std::string> ran;
    const std::thread::id here = std::this_thread::get_id();
    bool allHere = true;
    // Declared outside the task because a handle waits when it goes: a local one would run the
    // nested work inside "first", ahead of "second".
    BackgroundTask<void> nested;
    BackgroundTask<void> first = BackgroundTasks::Start(
        [&]
        {
            ran.push_back("first");
            allHere = allHere && std::this_thread::get_id() == here;
            nested = BackgroundTasks::Start([&] { ran.push_back("started by first"); });
        });
    BackgroundTask<int> second = BackgroundTasks::Start(
        [&]
        {
            ran.push_back("second");
            allHere = allHere && std::this_thread::get_id() == here;
            return 7;
        });
    EXPECT_FALSE(first.IsDone());
    EXPECT_FALSE(second.IsDone());
    EXPECT_EQ(runner.pendingCount(), 2u);
    EXPECT_TRUE(ran.empty());

    runner.RunAll();
    // The nested task joined the queue behind "second", and the same RunAll call still reached it.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "started by first"}));
    EXPECT_TRUE(allHere);
    EXPECT_TRUE(first.IsDone());
    EXPECT_TRUE(nested.IsDone());
    EXPECT_EQ(second.Get(), 7);
    EXPECT_EQ(runner.pendingCount(), 0u);
}

TEST_F(FrameTasks, AWaitRunsATaskNotYetStartedAndRunAllSkipsIt)
{
    int runs = 0;
    BackgroundTask<std::string> task = BackgroundTasks::Start(
        [&runs]
        {
            ++runs;
            return std::string("decoded");
        });
    // Nothing has run the queue yet, so Get does the work itself on this thread.
    EXPECT_EQ(task.Get(), "decoded");
    EXPECT_EQ(runs, 1);
    runner.RunAll();
    EXPECT_EQ(runs, 1);

    // A handle that goes waits for its work, which runs then.
    {
        BackgroundTask<void> dropped = BackgroundTasks::Start([&runs] { ++runs; });
    }
    EXPECT_EQ(runs, 2);
}

TEST_F(FrameTasks, GetGivesTheWorksExceptionAndAnEmptyHandleIsDone)
{
    BackgroundTask<int> failing = BackgroundTasks::Start([]() -> int { throw std::runtime_error("corrupt"); });
    // The exception does not escape from here; it is kept until Get.
    runner.RunAll();
    EXPECT_TRUE(failing.IsDone());
    EXPECT_THROW(failing.Get(), std::runtime_error);

    BackgroundTask<void> empty;
    EXPECT_FALSE(empty.Valid());
    EXPECT_TRUE(empty.IsDone());
    // An empty handle has nothing to wait for, so this returns at once.
    empty.Wait();
}

TEST(ThreadTasks, TasksRunAtOnceOnThreadsOfTheirOwnAndHandlesWaitForThem)
{
    BackgroundTasks::SetRunner(nullptr);
    EXPECT_EQ(&BackgroundTasks::Runner(), &BackgroundTasks::Threads());
    // Each task holds until the test lets it go, so each is surely running
    // on a thread of its own, at once, when the test looks.
    constexpr int count = 3;
    std::promise<void> release;
    std::shared_future<void> go = release.get_future().share();
    // Sized up front so that each task sets its own element and the vector does not move while
    // threads use it.
    std::vector<std::promise<std::thread::id>> started(count);
    std::atomic<int> finished{0};
    {
        std::vector<BackgroundTask<void>> tasks;
        for (int i = 0; i < count; ++i)
        {
            tasks.push_back(BackgroundTasks::Start(
                [&, i]
                {
                    started[static_cast<std::size_t>(i)].set_value(std::this_thread::get_id());
                    go.wait();
                    finished.fetch_add(1);
                }));
        }
        for (auto& promise : started)
        {
            // Blocks until that task has started. Tasks run one after another would hang here, as
            // the first waits for the release.
            EXPECT_NE(promise.get_future().get(), std::this_thread::get_id());
        }
        EXPECT_EQ(finished.load(), 0);
        // Must come before the scope ends: the handles wait as they are destroyed, and the tasks
        // wait for this.
        release.set_value();
    }
    // The handles went after the release and waited for every task.
    EXPECT_EQ(finished.load(), count);
}
