/*
 * Checks the shared log sink: a capture object collects messages of each level used and puts the
 * earlier sink back when its scope ends, and the sink can be swapped while other threads write
 * without a message going uncounted.
 */
#include "platform/core/Log.h"
#include "tests/support/LogCapture.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using Platform::Log;
using Platform::LogLevel;

TEST(Log, CaptureSeesEveryLevelAndRestoresSink)
{
    {
        TestSupport::LogCapture capture;
        Log::Info("a");
        Log::Warning("b");
        Log::Error("c");
        Log::Exception("d");
        const auto entries = capture.Entries();
        ASSERT_EQ(4u, entries.size());
        EXPECT_EQ(LogLevel::Exception, entries[3].level);
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "b"));
        EXPECT_FALSE(capture.Contains(LogLevel::Info, "b"));
    }
    // The default sink is back: setting a new one returns an empty previous sink.
    auto previous = Log::SetSink({});
    EXPECT_FALSE(static_cast<bool>(previous));
}

TEST(Log, WritersOnManyThreadsWhileTheSinkChanges)
{
    constexpr int Threads = 4;
    constexpr int PerThread = 500;
    std::atomic<int> first{0};
    std::atomic<int> second{0};
    const Log::Sink previous = Log::SetSink([&](LogLevel, const std::string&) { ++first; });
    std::vector<std::thread> writers;
    for (int t = 0; t < Threads; ++t)
    {
        writers.emplace_back(
            []
            {
                for (int i = 0; i < PerThread; ++i)
                {
                    Log::Warning("from a worker");
                }
            });
    }
    // Every message reaches one sink or the other, whenever the swap falls.
    Log::SetSink([&](LogLevel, const std::string&) { ++second; });
    for (auto& writer : writers)
    {
        writer.join();
    }
    // Both sinks refer to the local counters, so the old one must return before the test ends, yet
    // only after the joins: a message logged later would reach neither counter. Four writers of
    // 500 messages make 2000.
    Log::SetSink(previous);
    EXPECT_EQ(Threads * PerThread, first + second);
}
