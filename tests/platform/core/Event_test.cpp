/*
 * Tests what an event does when its handlers change the list or raise again while it is being
 * raised, and when threads use it together. Handlers record their calls in a list, whose order is
 * then compared. A raise works on the handlers present when it began, so changes show from the
 * next raise on. The scene event at the end is a simpler kind, bound and invoked.
 */
#include "platform/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using Platform::Event;
using Platform::EventId;

TEST(Event, RaiseUsesListAsItStoodAtStart)
{
    Event<int> event;
    std::vector<std::string> calls;
    // Captured by reference and filled in later, since the first handler is added before the
    // second has an id.
    EventId second = 0;
    event.Add([&](int) {
        calls.push_back("first");
        event.Remove(second);
        event.Add([&](int) { calls.push_back("late"); });
    });
    second = event.Add([&](int) { calls.push_back("second"); });

    event.Raise(1);
    // "second" still runs although it was just removed, and "late" waits for the next raise.
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), calls);

    calls.clear();
    event.Raise(2);
    // This raise adds another "late", but just the one from the first raise is called.
    EXPECT_EQ((std::vector<std::string>{"first", "late"}), calls);
}

TEST(Event, HandlerMayRemoveItself)
{
    Event<> event;
    int count = 0;
    EventId self = 0;
    self = event.Add([&] {
        ++count;
        event.Remove(self);
    });
    event.Raise();
    event.Raise();
    // The second raise finds no handler, so the count stays at 1.
    EXPECT_EQ(1, count);
    EXPECT_FALSE(event.HasHandlers());
}

TEST(Event, AddFirstRunsAheadOfEarlierAndLaterHandlers)
{
    Event<> event;
    std::vector<std::string> calls;
    event.Add([&] { calls.push_back("early"); });
    const EventId first = event.AddFirst([&] { calls.push_back("first"); });
    event.Add([&] { calls.push_back("late"); });
    event.Raise();
    EXPECT_EQ((std::vector<std::string>{"first", "early", "late"}), calls);

    calls.clear();
    EXPECT_TRUE(event.Remove(first));
    event.Raise();
    EXPECT_EQ((std::vector<std::string>{"early", "late"}), calls);
}

TEST(Event, NestedRaiseRunsAtOnce)
{
    Event<int> event;
    std::vector<std::string> calls;
    event.Add([&](int depth) {
        calls.push_back("a" + std::to_string(depth));
        // Raising again at depth 0 alone ends the recursion after one level.
        if (depth == 0)
        {
            event.Raise(1);
        }
    });
    event.Add([&](int depth) { calls.push_back("b" + std::to_string(depth)); });
    event.Raise(0);
    // The inner raise completes, a1 and b1, before the outer one goes on to b0.
    EXPECT_EQ((std::vector<std::string>{"a0", "a1", "b1", "b0"}), calls);
}

TEST(Event, AddAndRemoveFromManyThreads)
{
    Event<> event;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
            {
                const EventId id = event.Add([] {});
                // Raises run while other threads add and remove, so a handler list may change
                // during any of them.
                event.Raise();
                EXPECT_TRUE(event.Remove(id));
            }
        });
    }
    for (auto& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(0u, event.Count());
}

TEST(SceneEvent, UnboundInvokeDoesNothing)
{
    Platform::SceneEvent<> event;
    EXPECT_FALSE(event.IsBound());
    event.Invoke();
    int count = 0;
    event.Bind([&] { ++count; });
    event.Bind([&] { count += 10; });
    event.Invoke();
    // 1 + 10: the second Bind adds to the first and does not replace it.
    EXPECT_EQ(11, count);
}
