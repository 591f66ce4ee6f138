#pragma once
// Fonts and text measurement, on FreeType.
//
// A Font is a chain of font files in fallback order. Each character is drawn
// by the first file that has a glyph for it, so one string may mix glyphs of
// several files (Latin from the first, Chinese from the second). A character
// that no file has, and every ill-formed UTF-8 sequence, is drawn with the
// replacement character U+FFFD (or, where no file has that either, the first
// file's missing-glyph box). Control characters other than the line break
// take no room; a tab is one space.
//
// The default font is the game's: DejaVu Sans (Latin, Cyrillic, Vietnamese)
// and then WenQuanYi Micro Hei (Chinese, Japanese, Korean), read from the
// fixed paths where their Debian packages install them. No font service is
// asked; a missing file throws FontError naming the file and its package.
//
// Sizes are in whole pixels (the font's em size), clamped to 1..kMaxPixelSize.
// Measuring and drawing load glyphs the same way, so the headless build and a
// window lay out text identically, and a renderer draws Layout's glyphs at
// Layout's positions with Render's bitmaps.
//
// Layout: a "\n" always breaks the line. With a positive maximum width a line
// also breaks at a space (spaces at the end of a line take no width, those at
// the break are dropped) and before or after a Chinese, Japanese or Korean
// character; a word wider than the whole line is broken between characters.
// Kerning applies between neighbouring glyphs of one file and size. An empty
// text is one empty line. A text of runs (RichText.h) mixes sizes: each line
// is as tall as its tallest size needs (the line height and ascender of that
// size), its baseline that far below its top, and an empty line takes the
// size it stands in.
//
// A Font is safe to share between threads: its calls take its own lock.
#include "platform/text/RichText.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Platform
{

class FontError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kMaxPixelSize = 512;

// One font file of a chain: its path, the Debian package that installs it
// (named in the error when it is missing) and the face inside a collection.
struct FontFile
{
    std::filesystem::path path;
    std::string package;
    int faceIndex = 0;
};

// DejaVu Sans, then WenQuanYi Micro Hei.
const std::vector<FontFile>& DefaultFontFiles();

// Which glyph of which file of the chain draws a character.
struct GlyphId
{
    int face = 0;
    std::uint32_t index = 0;
    bool operator==(const GlyphId&) const = default;
};

// Vertical metrics of a size, from the first file of the chain: the baseline
// lies `ascender` below the top of a line, `descender` is negative (below the
// baseline), and lines are `lineHeight` apart.
struct LineMetrics
{
    float ascender = 0.0f;
    float descender = 0.0f;
    float lineHeight = 0.0f;
};

// A glyph's box at a size: bearingX from the pen to its left edge, bearingY
// from the baseline up to its top, and the pen's advance.
struct GlyphMetrics
{
    int width = 0;
    int height = 0;
    int bearingX = 0;
    int bearingY = 0;
    float advance = 0.0f;
};

// 8-bit coverage, row by row from the top, `width` bytes a row. Drawn with its
// top-left corner at (pen x + left, baseline y - top).
struct GlyphBitmap
{
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<std::uint8_t> coverage;
};

struct PlacedGlyph
{
    GlyphId glyph;
    char32_t character = 0;
    // The pen position on the line, from the line's left edge.
    float x = 0.0f;
    // The size it is drawn at and the run it comes from (0 for a plain text).
    int pixelSize = 0;
    std::size_t run = 0;
};

struct TextLine
{
    std::vector<PlacedGlyph> glyphs;
    float width = 0.0f;
    // From the top of the whole text down to this line's baseline, and to
    // its top; its height, the next line's top lying that far below.
    float baseline = 0.0f;
    float top = 0.0f;
    float height = 0.0f;
};

struct TextSize
{
    float width = 0.0f;
    float height = 0.0f;
};

struct TextLayout
{
    std::vector<TextLine> lines;
    // The widest line, and the lines' heights summed (the number of lines
    // times the line height, in one size).
    TextSize size;
};

class Font
{
public:
    // Opens the files in fallback order. Throws FontError when the list is
    // empty or a file is missing or unreadable.
    explicit Font(std::vector<FontFile> files);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The game's font, opened on first use and shared; throws FontError.
    static std::shared_ptr<Font> Default();

    std::size_t faceCount() const { return faces.size(); }
    // The family name of a file of the chain ("DejaVu Sans").
    std::string FamilyName(int face) const;

    // True when some file of the chain has a glyph for the character.
    bool Covers(char32_t character) const;
    // The glyph that draws the character (see the fallback rule above).
    GlyphId Find(char32_t character) const;

    LineMetrics Line(int pixelSize) const;
    GlyphMetrics Metrics(GlyphId glyph, int pixelSize) const;
    // The pen adjustment between two neighbouring glyphs; 0 across files.
    float Kerning(GlyphId left, GlyphId right, int pixelSize) const;
    GlyphBitmap Render(GlyphId glyph, int pixelSize) const;

    // maxWidth <= 0: no wrapping, lines break only at "\n".
    TextLayout Layout(std::string_view utf8, int pixelSize, float maxWidth = 0.0f) const;
    // The same over runs of their own sizes (RichText.h).
    TextLayout Layout(const std::vector<TextRun>& runs, float maxWidth = 0.0f) const;
    TextSize Measure(std::string_view utf8, int pixelSize) const;
    TextSize MeasureWrapped(std::string_view utf8, int pixelSize, float maxWidth) const;

private:
    struct Library;
    struct Face;
    struct Styled;
    class LineBuilder;

    GlyphId FindLocked(char32_t character) const;
    GlyphMetrics MetricsLocked(GlyphId glyph, int pixelSize) const;
    LineMetrics LineLocked(int pixelSize) const;
    float KerningLocked(GlyphId left, GlyphId right, int pixelSize) const;
    void SetSize(const Face& face, int pixelSize) const;

    mutable std::mutex mutex;
    std::unique_ptr<Library> library;
    std::vector<std::unique_ptr<Face>> faces;
    mutable std::unordered_map<char32_t, GlyphId> glyphCache;
    mutable std::unordered_map<std::uint64_t, GlyphMetrics> metricsCache;
};

} // namespace Platform
