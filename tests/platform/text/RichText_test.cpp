/*
 * Checks the markup parser by turning the runs it returns into short strings and comparing the
 * whole list. An expected run therefore reads as size, colour and text, such as "14 - %". The base
 * size handed to the parser is 20 throughout, so that is the size of text outside a valid size
 * tag.
 */
#include "platform/text/RichText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Platform::ParseRichText;
using Platform::TextRun;

namespace
{

// A run as text: its size, colour (RRGGBBAA, or "-" for the text's own)
// and characters.
std::string Describe(const TextRun& run)
{
    std::string colour = "-";
    if (run.colored)
    {
        static const char* digits = "0123456789ABCDEF";
        colour.clear();
        for (const std::uint8_t channel : run.color)
        {
            // The high digit comes first: 0x80 / 16 is 8 and 0x80 % 16 is 0, giving "80".
            colour += digits[channel / 16];
            colour += digits[channel % 16];
        }
    }
    return std::to_string(run.pixelSize) + " " + colour + " " + run.text;
}

} // namespace

// Colour and size tags become runs, nested ones too; anything that is not
// one well-formed, closed tag stays text as written.
TEST(RichTextMarkup, TagsBecomeRunsAndAnythingElseStaysText)
{
    struct Case
    {
        const char* name;
        std::string markup;
        std::vector<std::string> runs;
    };
    // Empty markup still yields one run, with no text. A colour of six digits gets alpha FF, and
    // closing an inner size brings back the outer one, as 30, 10, 30 shows. In the crossed case
    // </size> finds its opening tag with </color> in between, so </color> and the unmatched colour
    // tag both remain characters.
    const Case cases[] = {
        {"plain", "Tempo Trail", {"20 - Tempo Trail"}},
        {"empty", "", {"20 - "}},
        {"a colour", "<color=#FF0000>Perfect</color> run", {"20 FF0000FF Perfect", "20 -  run"}},
        {"a colour with alpha, in lower case", "<color=#00ff0080>x</color>", {"20 00FF0080 x"}},
        {"a size", "{0}<size=14>%</size>", {"20 - {0}", "14 - %"}},
        {"nested",
         "Wow... <size=32><color=#FFFFFF>NEW RECORD</color></size> has been set",
         {"20 - Wow... ", "32 FFFFFFFF NEW RECORD", "20 -  has been set"}},
        {"nested sizes", "<size=30>a<size=10>b</size>c</size>", {"30 - a", "10 - b", "30 - c"}},
        {"an unknown tag", "<b>bold</b>", {"20 - <b>bold</b>"}},
        {"an unclosed tag", "<color=#FF0000>red", {"20 - <color=#FF0000>red"}},
        {"a closing tag alone", "a</size>b", {"20 - a</size>b"}},
        {"a colour of four digits", "<color=#FF00>x</color>", {"20 - <color=#FF00>x</color>"}},
        {"a colour by name", "<color=red>x</color>", {"20 - <color=red>x</color>"}},
        {"a size of 0", "<size=0>x</size>", {"20 - <size=0>x</size>"}},
        {"a size that is no number", "<size=big>x</size>", {"20 - <size=big>x</size>"}},
        {"a size too long to be one", "<size=123456>x</size>", {"20 - <size=123456>x</size>"}},
        {"crossed tags: the inner closes, the outer stays text",
         "<color=#FF0000><size=12>a</color></size>",
         {"20 - <color=#FF0000>", "12 - a</color>"}},
        {"a stray bracket before a tag", "<<size=12>a</size>>", {"20 - <", "12 - a", "20 - >"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> runs;
        for (const TextRun& run : ParseRichText(c.markup, 20))
        {
            runs.push_back(Describe(run));
        }
        EXPECT_EQ(runs, c.runs);
    }
}
