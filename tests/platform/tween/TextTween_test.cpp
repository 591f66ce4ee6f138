/*
 * Checks a tween that replaces one text with another from the left, first as a plain function of
 * progress and then run by an engine. Progress counts characters of the end text, and a scramble
 * mode fills the part not yet reached.
 */
#include "platform/tween/TextTween.h"
#include "tests/support/SceneTrace.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(TextTween, TextAtShowsTheEndTextGrowingOverTheStartText)
{
    struct Case
    {
        const char* from;
        const char* to;
        float k;
        const char* expected;
    };
    // The end text contributes k times its length: 0.5 of XY is one character, giving X and then
    // bcdef. Characters are counted, not bytes, so 0.4 of héllo is hé, which takes three bytes. A
    // k above 1 acts as 1.
    const std::vector<Case> cases = {
        {"aaaa", "bbbb", 0.0f, "aaaa"}, {"aaaa", "bbbb", 0.5f, "bbaa"},   {"aaaa", "bbbb", 1.0f, "bbbb"},
        {"ab", "WXYZ", 0.5f, "WX"},     {"abcdef", "XY", 0.5f, "Xbcdef"}, {"", "héllo", 0.4f, "hé"},
        {"aaaa", "bbbb", 2.0f, "bbbb"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(TextTweens::TextAt(c.from, c.to, c.k, ScrambleMode::None), c.expected);
    }
}

TEST(TextTween, ScrambledTailComesFromTheModesCharacters)
{
    // 0.4 of five characters is two, which leaves three to scramble.
    const std::string shown = TextTweens::TextAt("", "SCORE", 0.4f, ScrambleMode::Numerals);
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown.substr(0, 2), "SC");
    for (char c : shown.substr(2))
    {
        EXPECT_TRUE(c >= '0' && c <= '9') << shown;
    }
}

using TextTweening = TestSupport::EngineTest;

TEST_F(TextTweening, EndsOnExactlyTheEndText)
{
    engine->Load();
    std::string shown;
    TextTweens::To(
        "old", "brand new", 0.5f, [&shown](const std::string& v) { shown = v; }, ScrambleMode::All);
    RunUntilFrame(15);
    EXPECT_NE(shown, "brand new");
    RunUntilFrame(30);
    EXPECT_EQ(shown, "brand new");
}
