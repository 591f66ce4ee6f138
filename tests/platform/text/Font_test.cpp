/*
 * Checks a chain of font files from the lookup of a character to measuring, line layout and
 * rendering. Find picks the glyph and the file it comes from, and that GlyphId is what Metrics,
 * Kerning and Render take. Layout and Measure are held against sums built from those calls, so
 * most expectations follow the installed fonts instead of fixed pixel numbers. The names, the
 * order of the chain and a few width bounds do depend on the two default fonts.
 */
#include "platform/text/Font.h"
#include "platform/text/Utf8.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

namespace
{

using Platform::Font;
using Platform::FontError;
using Platform::GlyphId;

// The pixel size used wherever a test does not need another one, so a full-width character is
// about 20 pixels wide.
constexpr int kSize = 20;

class FontTest : public ::testing::Test
{
protected:
    // The pen advance of one character, kerning aside.
    float Advance(char32_t c, int size = kSize) const { return font->Metrics(font->Find(c), size).advance; }

    std::shared_ptr<Font> font = Font::Default();
};

TEST_F(FontTest, TheDefaultChainIsDejaVuThenWenQuanYi)
{
    // The order is part of the contract, since the face number in a GlyphId is a position in this
    // chain.
    ASSERT_EQ(font->faceCount(), 2u);
    EXPECT_EQ(font->FamilyName(0), "DejaVu Sans");
    EXPECT_EQ(font->FamilyName(1), "WenQuanYi Micro Hei");
    // Past the end of the chain the name is empty and nothing is thrown.
    EXPECT_EQ(font->FamilyName(2), "");
}

TEST_F(FontTest, EachCharacterComesFromTheFirstFileThatHasIt)
{
    struct Case
    {
        char32_t character;
        int face;
    };
    // Latin, Cyrillic and Vietnamese from DejaVu; Han, kana and Hangul fall
    // back to WenQuanYi.
    const std::vector<Case> cases = {
        {U'A', 0},  {U'ß', 0},  {U'Ж', 0},  {U'ế', 0},  {U'Ư', 0},
        {U'中', 1}, {U'國', 1}, {U'か', 1}, {U'ア', 1}, {U'한', 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(font->Covers(c.character)) << static_cast<unsigned>(c.character);
        const GlyphId glyph = font->Find(c.character);
        EXPECT_EQ(glyph.face, c.face) << static_cast<unsigned>(c.character);
        // Index 0 is the missing-glyph entry of a font file, so a correct face alone would not
        // prove that the character was found.
        EXPECT_NE(glyph.index, 0u) << static_cast<unsigned>(c.character);
    }
}

TEST_F(FontTest, UncoveredCharactersAndIllFormedBytesDrawTheReplacementGlyph)
{
    const GlyphId replacement = font->Find(U'\uFFFD');
    // Without this check the comparisons below could pass with every character falling back to the
    // missing glyph.
    ASSERT_NE(replacement.index, 0u);
    // A private-use character that no file of the chain has.
    EXPECT_FALSE(font->Covers(0x10FFFDu));
    EXPECT_EQ(font->Find(0x10FFFDu), replacement);

    // The byte FF cannot occur in UTF-8, and E4 B8 is a three-byte character cut short. The broken
    // character gives one replacement and not one per byte, so with the "a" there are three
    // glyphs.
    const Platform::TextLayout layout = font->Layout("a\xFF\xE4\xB8", kSize);
    ASSERT_EQ(layout.lines.size(), 1u);
    ASSERT_EQ(layout.lines[0].glyphs.size(), 3u);
    EXPECT_EQ(layout.lines[0].glyphs[1].glyph, replacement);
    EXPECT_EQ(layout.lines[0].glyphs[2].glyph, replacement);
    EXPECT_FLOAT_EQ(font->Measure("\xFF", kSize).width, Advance(U'\uFFFD'));
}

TEST_F(FontTest, ASingleLineIsTheSumOfAdvancesAndKerning)
{
    const std::u32string text = U"Tempo Trail";
    float expected = 0.0f;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (i > 0)
        {
            // Kerning belongs to a pair, so the 11 characters take 11 advances but only 10 kerning
            // values.
            expected += font->Kerning(font->Find(text[i - 1]), font->Find(text[i]), kSize);
        }
        expected += Advance(text[i]);
    }
    const Platform::TextSize size = font->Measure("Tempo Trail", kSize);
    EXPECT_FLOAT_EQ(size.width, expected);
    EXPECT_FLOAT_EQ(size.height, font->Line(kSize).lineHeight);
    // These wide bounds, 100 to 160 pixels, catch an error of scale that the sum above would share
    // with Measure.
    EXPECT_GT(size.width, 5.0f * kSize);
    EXPECT_LT(size.width, 8.0f * kSize);
}

TEST_F(FontTest, KerningPullsPairsOfOneFileTogetherAndNeverCrossesFiles)
{
    const GlyphId a = font->Find(U'A');
    const GlyphId v = font->Find(U'V');
    EXPECT_LT(font->Kerning(a, v, kSize), 0.0f);
    // Shows that Measure really applies the kerning and does not merely report it.
    EXPECT_LT(font->Measure("AV", kSize).width, Advance(U'A') + Advance(U'V'));
    // The two glyphs come from different files, and no kerning table covers such a pair.
    EXPECT_EQ(font->Kerning(a, font->Find(U'中'), kSize), 0.0f);
}

TEST_F(FontTest, ChineseJapaneseAndKoreanMeasureWithTheirRealWidths)
{
    // Full-width characters advance about one em each.
    for (char32_t c : {U'你', U'の', U'한'})
    {
        // At size 20 this allows 17 to 23 pixels.
        EXPECT_GE(Advance(c), 0.85f * kSize) << static_cast<unsigned>(c);
        EXPECT_LE(Advance(c), 1.15f * kSize) << static_cast<unsigned>(c);
    }
    const float width = font->Measure("加载中，请稍候", kSize).width;
    // The text has seven characters, as the full-width comma counts too, so the range is 119 to
    // 161 pixels.
    EXPECT_GE(width, 7 * 0.85f * kSize);
    EXPECT_LE(width, 7 * 1.15f * kSize);
    // Twice the size, about twice the width.
    EXPECT_NEAR(font->Measure("加载中，请稍候", 2 * kSize).width, 2.0f * width, 7.0f);
}

TEST_F(FontTest, LineBreaksAndWrapping)
{
    const float lineHeight = font->Line(kSize).lineHeight;
    // The limits are measured with the font itself, so the cases sit exactly on the edge: a line
    // as wide as its limit must still fit.
    const float oneTwo = font->Measure("one two", kSize).width;
    const float cjkThree = font->Measure("你好世", kSize).width;
    struct Case
    {
        const char* name;
        std::string text;
        float maxWidth;
        std::vector<std::string> lines;
    };
    // Rebuilds a line's text from the glyphs that were laid out, so dropped spaces and control
    // characters are missing from it.
    auto lineOf = [](const Platform::TextLine& line)
    {
        std::u32string characters;
        for (const auto& glyph : line.glyphs)
        {
            characters.push_back(glyph.character);
        }
        return Platform::Utf8::Encode(characters);
    };
    // A maximum width of 0 means no wrapping, and only a line feed breaks the line. With a width,
    // breaks fall at spaces, between CJK characters, or inside a word that is too long by itself:
    // "abcdefghij" at the width of "abcd" gives "abcd", "efgh" and "ij".
    const std::vector<Case> cases = {
        {"no wrap without a width", "one two three", 0.0f, {"one two three"}},
        {"a hard break", "one\ntwo", 0.0f, {"one", "two"}},
        {"an empty last line", "one\n", 0.0f, {"one", ""}},
        {"the empty text is one line", "", 0.0f, {""}},
        {"wrap at the space, dropping it", "one two three", oneTwo, {"one two", "three"}},
        {"trailing spaces take no width", "one two   three", oneTwo, {"one two", "three"}},
        {"a long word breaks between characters",
         "abcdefghij",
         font->Measure("abcd", kSize).width,
         {"abcd", "efgh", "ij"}},
        {"CJK wraps between characters", "你好世界再见", cjkThree, {"你好世", "界再见"}},
        {"control characters take no room", "a\rb\x01", 0.0f, {"ab"}},
    };
    for (const Case& c : cases)
    {
        const Platform::TextLayout layout = font->Layout(c.text, kSize, c.maxWidth);
        ASSERT_EQ(layout.lines.size(), c.lines.size()) << c.name;
        float widest = 0.0f;
        for (std::size_t i = 0; i < c.lines.size(); ++i)
        {
            EXPECT_EQ(lineOf(layout.lines[i]), c.lines[i]) << c.name << " line " << i;
            EXPECT_FLOAT_EQ(layout.lines[i].width, font->Measure(c.lines[i], kSize).width) << c.name;
            EXPECT_FLOAT_EQ(layout.lines[i].baseline, i * lineHeight + font->Line(kSize).ascender) << c.name;
            // size() counts bytes here, so only empty lines and lines of a single ASCII character
            // skip the limit. The extra 0.01 absorbs rounding in the sums.
            if (c.maxWidth > 0.0f && c.lines[i].size() > 1)
            {
                EXPECT_LE(layout.lines[i].width, c.maxWidth + 0.01f) << c.name;
            }
            widest = std::max(widest, layout.lines[i].width);
        }
        // The layout is as wide as its widest line, not as wide as the limit it was given.
        EXPECT_FLOAT_EQ(layout.size.width, widest) << c.name;
        EXPECT_FLOAT_EQ(layout.size.height, c.lines.size() * lineHeight) << c.name;
        EXPECT_EQ(font->MeasureWrapped(c.text, kSize, c.maxWidth).height, layout.size.height) << c.name;
    }
}

// Runs of several sizes share a line: it is as tall as its tallest size
// needs, every glyph at its own size on one baseline; wrapping measures the
// glyphs as drawn, and a text of one run lays out as the plain text does.
TEST_F(FontTest, RunsOfSeveralSizesShareALineAsTallAsTheTallest)
{
    // Three, two and three characters, eight glyphs in all; the spaces belong to the small runs.
    const std::vector<Platform::TextRun> runs = {{"ab ", kSize}, {"CD", 40}, {" ef", kSize}};
    const Platform::TextLayout layout = font->Layout(runs);
    ASSERT_EQ(layout.lines.size(), 1u);
    const Platform::TextLine& line = layout.lines.front();
    EXPECT_FLOAT_EQ(line.height, font->Line(40).lineHeight);
    EXPECT_FLOAT_EQ(line.baseline, font->Line(40).ascender);
    EXPECT_FLOAT_EQ(layout.size.height, font->Line(40).lineHeight);
    ASSERT_EQ(line.glyphs.size(), 8u);
    const std::vector<int> sizes{kSize, kSize, kSize, 40, 40, kSize, kSize, kSize};
    // Each glyph remembers the position of its run in the list passed to Layout, which leads back
    // to whatever else is known about that run.
    const std::vector<std::size_t> sources{0, 0, 0, 1, 1, 2, 2, 2};
    for (std::size_t i = 0; i < line.glyphs.size(); ++i)
    {
        EXPECT_EQ(line.glyphs[i].pixelSize, sizes[i]) << i;
        EXPECT_EQ(line.glyphs[i].run, sources[i]) << i;
    }
    // A text's end takes no width for its spaces: "ab" and the space after.
    const float wide = font->Measure("ab", kSize).width + Advance(U' ') + font->Measure("CD", 40).width +
                       font->Measure(" ef", kSize).width;
    EXPECT_NEAR(line.width, wide, 2.0f) << "kerning only within one size";

    // Wrapped to the width of "ab CD", "ef" goes to a line of the small
    // size below the tall one.
    const float abCd = font->Layout(std::vector<Platform::TextRun>{{"ab ", kSize}, {"CD", 40}}).size.width;
    // The limit fits "ab CD" exactly. The space before "ef" is dropped at the break, and the
    // second line holds only small glyphs.
    const Platform::TextLayout wrapped = font->Layout(runs, abCd);
    ASSERT_EQ(wrapped.lines.size(), 2u);
    EXPECT_FLOAT_EQ(wrapped.lines[1].top, font->Line(40).lineHeight);
    EXPECT_FLOAT_EQ(wrapped.lines[1].height, font->Line(kSize).lineHeight);
    // The second line starts below the full height of the tall one, and then its own smaller
    // ascender applies.
    EXPECT_FLOAT_EQ(wrapped.lines[1].baseline, font->Line(40).lineHeight + font->Line(kSize).ascender);
    EXPECT_FLOAT_EQ(wrapped.size.height, font->Line(40).lineHeight + font->Line(kSize).lineHeight);

    // An empty line takes the size it stands in.
    const Platform::TextLayout empty = font->Layout(std::vector<Platform::TextRun>{{"a", kSize}, {"\n", 40}});
    ASSERT_EQ(empty.lines.size(), 2u);
    // The line feed belongs to the run of size 40, yet it does not make the line it ends any
    // taller. It only sets the height of the empty line after it.
    EXPECT_FLOAT_EQ(empty.lines[0].height, font->Line(kSize).lineHeight);
    EXPECT_FLOAT_EQ(empty.lines[1].height, font->Line(40).lineHeight);
}

TEST_F(FontTest, BitmapsMatchTheMetricsThatMeasuredThem)
{
    for (char32_t c : {U'A', U'g', U'中', U'한'})
    {
        const GlyphId glyph = font->Find(c);
        const Platform::GlyphMetrics metrics = font->Metrics(glyph, kSize);
        const Platform::GlyphBitmap bitmap = font->Render(glyph, kSize);
        // Coverage holds one value per pixel with no padding between rows, so a pixel is found at
        // y * width + x.
        ASSERT_EQ(bitmap.coverage.size(), static_cast<std::size_t>(bitmap.width * bitmap.height));
        // One pixel of difference is allowed, as a bitmap has whole pixels while metrics may be
        // fractions.
        EXPECT_NEAR(bitmap.width, metrics.width, 1) << static_cast<unsigned>(c);
        EXPECT_NEAR(bitmap.height, metrics.height, 1) << static_cast<unsigned>(c);
        EXPECT_NEAR(bitmap.top, metrics.bearingY, 1) << static_cast<unsigned>(c);
        // The start value is an int, so the sum is kept as an int and does not wrap at the range
        // of a coverage value.
        const int ink = std::accumulate(bitmap.coverage.begin(), bitmap.coverage.end(), 0);
        EXPECT_GT(ink, 0) << static_cast<unsigned>(c);
    }
    // A space has an advance and no ink.
    const GlyphId space = font->Find(U' ');
    EXPECT_GT(font->Metrics(space, kSize).advance, 0.0f);
    EXPECT_TRUE(font->Render(space, kSize).coverage.empty());
    // A glyph that names no file draws and measures nothing.
    EXPECT_TRUE(font->Render({7, 1}, kSize).coverage.empty());
    EXPECT_EQ(font->Metrics({7, 1}, kSize).advance, 0.0f);
}

TEST_F(FontTest, SizesAreClampedToTheSupportedRange)
{
    // Sizes of 0 and below count as 1, and sizes above the limit count as kMaxPixelSize, so odd
    // sizes still give a usable layout.
    EXPECT_EQ(font->Measure("abc", 0).width, font->Measure("abc", 1).width);
    EXPECT_EQ(font->Measure("abc", -5).height, font->Measure("abc", 1).height);
    EXPECT_EQ(font->Measure("abc", 100000).width, font->Measure("abc", Platform::kMaxPixelSize).width);
}

TEST(Font, AMissingFileNamesItsPathAndPackage)
{
    try
    {
        // The constructor has to throw, so the line after it runs only when the missing file went
        // unnoticed.
        Font font({{"/usr/share/fonts/none/missing.ttf", "fonts-missing", 0}});
        FAIL() << "a missing font file was accepted";
    }
    catch (const FontError& error)
    {
        const std::string message = error.what();
        // The message must carry both the path and the package, so that a user can see what is
        // missing and what to install.
        EXPECT_NE(message.find("/usr/share/fonts/none/missing.ttf"), std::string::npos) << message;
        EXPECT_NE(message.find("fonts-missing"), std::string::npos) << message;
    }
    // A chain with no files at all is refused too, so a Font that exists has at least one file.
    EXPECT_THROW(Font({}), FontError);
}

TEST(Font, AFileThatIsNoFontIsRefused)
{
    TestSupport::TempFolder folder;
    // The stream closes at the end of this statement, so the file exists with its full content.
    // The refusal below is then due to what it holds, not to a missing file.
    std::ofstream(folder / "broken.ttf") << "not a font";
    EXPECT_THROW(Font({{folder / "broken.ttf", "none", 0}}), FontError);
}

} // namespace
