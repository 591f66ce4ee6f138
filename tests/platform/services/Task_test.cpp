/*
 * Checks the life of a Task as settled through its TaskSource: it starts pending, settles once,
 * and runs its continuations on the thread that settles it. A result may be absent on a completed
 * task, and a faulted task can carry a tree of failures that is flattened to its leaves.
 */
#include "platform/services/Task.h"

#include <gtest/gtest.h>
#include <thread>

using Platform::Task;
using Platform::TaskFailure;
using Platform::TaskSource;
using Platform::TaskStatus;

TEST(ServiceTask, ContinuationsRunOnTheSettlingThreadInOrder)
{
    TaskSource<int> source;
    std::vector<std::pair<int, std::thread::id>> ran;
    source.task().ContinueWith([&](const Task<int>& task)
                               { ran.emplace_back(*task.Result(), std::this_thread::get_id()); });
    source.task().ContinueWith([&](const Task<int>& task)
                               { ran.emplace_back(*task.Result() + 1, std::this_thread::get_id()); });
    EXPECT_EQ(source.task().Status(), TaskStatus::Pending);

    std::thread::id worker;
    std::thread thread(
        [&]
        {
            worker = std::this_thread::get_id();
            source.SetResult(41);
        });
    // Joining also makes the worker's writes to ran and worker visible here, so they can be read
    // without a lock.
    thread.join();

    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0], std::make_pair(41, worker));
    // The second continuation adds 1, so 41 followed by 42 proves the order as well as the thread.
    EXPECT_EQ(ran[1], std::make_pair(42, worker));
    // A continuation added afterwards runs at once, here.
    std::thread::id late;
    source.task().ContinueWith([&](const Task<int>&) { late = std::this_thread::get_id(); });
    EXPECT_EQ(late, std::this_thread::get_id());
}

TEST(ServiceTask, SettlesOnceAndCompletesWithOrWithoutAResult)
{
    TaskSource<int> source;
    // Settling with no value still counts as completing. The first call wins and returns true; the
    // later ones return false and leave the task as it was.
    EXPECT_TRUE(source.SetResult(std::nullopt));
    EXPECT_FALSE(source.SetCanceled());
    EXPECT_FALSE(source.SetResult(3));
    EXPECT_TRUE(source.task().IsCompleted());
    EXPECT_FALSE(source.task().Result().has_value());

    EXPECT_EQ(Task<>::Never().Status(), TaskStatus::Pending);
    EXPECT_TRUE(Task<>::Canceled().IsCanceled());
}

TEST(ServiceTask, FaultedTasksFlattenTheirFailures)
{
    // Failures with inner ones give only their leaves, depth first: "outer" leads to "first" and
    // then through "middle" to "second", and "third" follows. The wrapping messages themselves are
    // dropped.
    const auto task = Task<>::Faulted({{"outer",
                                        std::nullopt,
                                        {{"first", Platform::MessagingError::InvalidTopicName, {}},
                                         {"middle", std::nullopt, {{"second", std::nullopt, {}}}}}},
                                       {"third", Platform::MessagingError::Unknown, {}}});
    const auto leaves = task.FlattenedFailures();
    ASSERT_EQ(leaves.size(), 3u);
    EXPECT_EQ(leaves[0].message, "first");
    EXPECT_EQ(leaves[0].messagingError, Platform::MessagingError::InvalidTopicName);
    EXPECT_EQ(leaves[1].message, "second");
    EXPECT_EQ(leaves[2].message, "third");
    EXPECT_EQ(Platform::MessagingErrorName(Platform::MessagingError::InvalidTopicName), "InvalidTopicName");
}
