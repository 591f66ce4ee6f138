/*
 * Checks the text animations: counting a number up and swapping one string for another. DOText
 * runs over frames at 60 per second, so the tests turn its durations and delays into frame counts
 * and look just before and at the expected end. The counting rule and the placeholder formatting
 * are plain functions and are tested without an engine.
 */
#include "foundation/TextExtend.h"
#include "platform/scene/Time.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

TEST(TextExtend, CountDurationRule)
{
    struct Case
    {
        int endValue;
        float requested;
        float expected;
    };
    // A negative request derives the time from the end value: 50 gives 0.5 s, 300 gives 1.5 s, and
    // both 10 and -40 get 0.25 s. Zero or more is used as given, so 0 stays 0.
    const std::vector<Case> cases = {
        {300, -1.0f, 1.5f},  {50, -1.0f, 0.5f}, {10, -1.0f, 0.25f},
        {-40, -1.0f, 0.25f}, {300, 2.0f, 2.0f}, {5, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.endValue);
        EXPECT_FLOAT_EQ(TextExtend::CountDuration(c.endValue, c.requested), c.expected);
    }
    EXPECT_EQ(TextExtend::Format("{0}", 12), "12");
    EXPECT_EQ(TextExtend::Format("x{0} of {0}!", 3), "x3 of 3!");
    EXPECT_EQ(TextExtend::Format("no slot", 3), "no slot");
}

namespace
{

class CountingText : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        text = scene().CreateObject("Score").AddComponent<Platform::Text>();
        engine.Load();
    }
    Platform::Text* text = nullptr;
};

} // namespace

TEST_F(CountingText, CountsForTheRuleDurationAndEndsWithAPulse)
{
    std::vector<int> changes;
    std::int64_t doneFrame = -1;
    const std::int64_t start = Platform::Time::frameCount();
    TextExtend::DOText(
        *text, 0, 50, -1.0f, 0.0f, "{0} pts", [&changes](int v) { changes.push_back(v); },
        [&doneFrame] { doneFrame = Platform::Time::frameCount(); });
    // The end value 50 gives 0.5 s, which is 30 frames; one frame earlier the count must still be
    // running.
    Frames(29);
    EXPECT_EQ(doneFrame, -1);
    ASSERT_FALSE(changes.empty());
    // Every change is a new whole number, rising.
    for (std::size_t i = 1; i < changes.size(); ++i)
    {
        EXPECT_GT(changes[i], changes[i - 1]);
    }
    Frames(1);
    EXPECT_EQ(doneFrame, start + 30);
    EXPECT_EQ(text->text, "50 pts");
    // The pulse: up towards 1.05 and back to 1.
    Frames(3);
    EXPECT_GT(text->transform().localScale().x, 1.0f);
    Frames(20);
    EXPECT_EQ(text->transform().localScale().x, 1.0f);
}

TEST_F(CountingText, ASecondCountStopsTheFirst)
{
    bool firstDone = false;
    std::vector<int> secondChanges;
    TextExtend::DOText(*text, 0, 300, -1.0f, 0.0f, "{0}", nullptr, [&firstDone] { firstDone = true; });
    Frames(10);
    TextExtend::DOText(
        *text, 1000, 1010, 0.25f, 0.0f, "{0}", [&secondChanges](int v) { secondChanges.push_back(v); },
        nullptr);
    // With the 10 frames before, 110 have run. The first count needed only 90 (1.5 s), so it would
    // have finished by now if it were still alive.
    Frames(100);
    EXPECT_FALSE(firstDone);
    EXPECT_EQ(text->text, "1010");
    // The second count starts at 1000, so a smaller number could only come from the first.
    for (int v : secondChanges)
    {
        EXPECT_GE(v, 1000);
    }
}

TEST_F(CountingText, ChangingTextStartsFromItsStartValue)
{
    bool done = false;
    TextExtend::DOText(*text, "READY", "GO!", 0.5f, 0.25f, "", [&done] { done = true; });
    EXPECT_EQ(text->text, "READY");
    // The delay of 0.25 s is 15 frames and the change of 0.5 s another 30, so it is done after 45.
    Frames(15);
    EXPECT_EQ(text->text, "READY");
    Frames(30);
    EXPECT_TRUE(done);
    EXPECT_EQ(text->text, "GO!");
}
