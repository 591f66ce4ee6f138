#include "platform/core/Log.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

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
