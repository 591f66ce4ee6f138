/*
 * Turns UTF-8 text into placed glyphs, metrics and coverage bitmaps through FreeType, from an
 * ordered list of font files in which the earlier ones win. Layout decodes its runs into
 * characters, groups them into words and hands them to LineBuilder, which asks the font for
 * glyphs, kerning and advances. All of this shares the FreeType faces, whose active size changes
 * along the way, and two caches. The work therefore runs under the font's mutex, and the methods
 * ending in Locked expect their caller to hold it.
 */
#include "platform/text/Font.h"

#include "platform/text/Utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace Platform
{

// Owns the FreeType library; a null handle means there is nothing to release.
struct Font::Library
{
    FT_Library handle = nullptr;
    ~Library()
    {
        if (handle != nullptr)
        {
            FT_Done_FreeType(handle);
        }
    }
};

struct Font::Face
{
    FT_Face handle = nullptr;
    // FreeType keeps one active size per face; switching costs little, so
    // the face remembers its size to skip redundant switches.
    mutable int currentSize = 0;
    ~Face()
    {
        if (handle != nullptr)
        {
            FT_Done_Face(handle);
        }
    }
};

namespace
{

// The face number fills the top 8 bits of the 64-bit metrics key, which is why the constructor
// limits how many fonts it takes.
constexpr int kFaceBits = 8;

// Zero and negative sizes become 1, so FreeType is not asked for an empty size.
int ClampSize(int pixelSize)
{
    return std::clamp(pixelSize, 1, kMaxPixelSize);
}

// FreeType positions count 64 units to the pixel: 96 becomes 1.5.
float FromFixed(FT_Pos value)
{
    return static_cast<float>(value) / 64.0f;
}

// Hinted outlines give whole-pixel advances, the same for measuring and drawing.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT;

bool InRange(char32_t c, char32_t first, char32_t last)
{
    return c >= first && c <= last;
}

// Scripts written without spaces between words, where a line may break
// between any two characters.
bool IsCjk(char32_t c)
{
    // The second range includes the ideographic space U+3000, which therefore counts as ink and
    // not as a space. Hangul syllables are in the list too, so Korean words may break inside.
    return InRange(c, 0x1100u, 0x11FFu) || InRange(c, 0x2E80u, 0x4DBFu) || InRange(c, 0x4E00u, 0x9FFFu) ||
           InRange(c, 0xA960u, 0xA97Fu) || InRange(c, 0xAC00u, 0xD7AFu) || InRange(c, 0xF900u, 0xFAFFu) ||
           InRange(c, 0xFF00u, 0xFFEFu) || InRange(c, 0x20000u, 0x3FFFFu);
}

// The no-break space is not listed, so it holds the words on both sides together.
bool IsSpace(char32_t c)
{
    return c == U' ' || c == U'\t';
}

// Characters that take no room and never draw.
bool IsInvisible(char32_t c)
{
    // The carriage return falls in here, so "\r\n" ends just one line. The zero-width space draws
    // nothing but still ends a word, which gives a place to break.
    return (c < 0x20u && c != U'\n' && c != U'\t') || c == 0x7Fu || c == 0xFEFFu || c == 0x200Bu;
}

bool EndsWord(char32_t c)
{
    return c == U'\n' || IsSpace(c) || IsInvisible(c) || IsCjk(c);
}

} // namespace

// The order matters: the first file sets the line metrics and is asked first for each glyph, and
// the second supplies what the first lacks.
const std::vector<FontFile>& DefaultFontFiles()
{
    static const std::vector<FontFile> files = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core", 0},
        {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "fonts-wqy-microhei", 0},
    };
    return files;
}

Font::Font(std::vector<FontFile> files) : library(std::make_unique<Library>())
{
    if (files.empty())
    {
        throw FontError("Font: no font files given");
    }
    if (FT_Init_FreeType(&library->handle) != 0)
    {
        // Cleared so that the Library destructor does not shut down something that did not start.
        library->handle = nullptr;
        throw FontError("Font: FreeType could not start");
    }
    for (const FontFile& file : files)
    {
        std::error_code error;
        // With the error code, a path that cannot be examined counts as missing and gets the
        // message below instead of a filesystem exception.
        if (!std::filesystem::is_regular_file(file.path, error))
        {
            throw FontError("Font file missing: " + file.path.string() + " (install the Debian package " +
                            file.package + ")");
        }
        auto face = std::make_unique<Face>();
        const FT_Error opened =
            FT_New_Face(library->handle, file.path.c_str(), file.faceIndex, &face->handle);
        if (opened != 0)
        {
            // As with the library, a null handle keeps the destructor from releasing a face that
            // was not opened.
            face->handle = nullptr;
            throw FontError("Font file unreadable: " + file.path.string() + " (FreeType error " +
                            std::to_string(opened) + ")");
        }
        // Lookups pass Unicode code points, which give wrong glyphs under another character map.
        if (FT_Select_Charmap(face->handle, FT_ENCODING_UNICODE) != 0)
        {
            throw FontError("Font file has no Unicode character map: " + file.path.string());
        }
        faces.push_back(std::move(face));
        // Checked after the push, so the 256th font throws and 255 is the most a font can hold.
        if (faces.size() >= (1u << kFaceBits))
        {
            throw FontError("Font: too many font files");
        }
    }
}

Font::~Font()
{
    // Faces belong to the library and go first.
    faces.clear();
}

// The lock makes threads that ask at the same time share one load. The static pointer keeps the
// font alive between users.
std::shared_ptr<Font> Font::Default()
{
    static std::mutex defaultMutex;
    static std::shared_ptr<Font> font;
    std::lock_guard lock(defaultMutex);
    if (!font)
    {
        // A failure throws each time it is asked, so a later call after the
        // fonts are installed succeeds.
        font = std::make_shared<Font>(DefaultFontFiles());
    }
    return font;
}

std::string Font::FamilyName(int face) const
{
    std::lock_guard lock(mutex);
    if (face < 0 || static_cast<std::size_t>(face) >= faces.size() ||
        faces[face]->handle->family_name == nullptr)
    {
        return {};
    }
    return faces[face]->handle->family_name;
}

// Glyph index 0 is FreeType's answer for a missing character. Unlike Find, this does not fall back
// to the replacement character, so it tells whether the character itself can be drawn.
bool Font::Covers(char32_t character) const
{
    std::lock_guard lock(mutex);
    for (const auto& face : faces)
    {
        if (FT_Get_Char_Index(face->handle, character) != 0)
        {
            return true;
        }
    }
    return false;
}

GlyphId Font::Find(char32_t character) const
{
    std::lock_guard lock(mutex);
    return FindLocked(character);
}

// Finds the first face that has the character. Without one, it looks up the replacement character
// instead; that call cannot recurse again, and if it fails as well the default GlyphId is
// returned. The outcome is cached under the character asked for, so misses are searched for once
// too.
GlyphId Font::FindLocked(char32_t character) const
{
    if (const auto cached = glyphCache.find(character); cached != glyphCache.end())
    {
        return cached->second;
    }
    GlyphId found;
    bool have = false;
    for (std::size_t i = 0; i < faces.size() && !have; ++i)
    {
        const FT_UInt index = FT_Get_Char_Index(faces[i]->handle, character);
        if (index != 0)
        {
            // A glyph index means something only within its own face, so the two travel together.
            found = {static_cast<int>(i), index};
            have = true;
        }
    }
    if (!have && character != Utf8::kReplacementCharacter)
    {
        found = FindLocked(Utf8::kReplacementCharacter);
    }
    glyphCache.emplace(character, found);
    return found;
}

// Must come before each glyph load, kerning query or read of size metrics, since the last caller
// may have left the face at another size. Width 0 tells FreeType to use the height for both. Sizes
// passed in are at least 1, so the initial 0 forces the first switch.
void Font::SetSize(const Face& face, int pixelSize) const
{
    if (face.currentSize != pixelSize)
    {
        FT_Set_Pixel_Sizes(face.handle, 0, static_cast<FT_UInt>(pixelSize));
        face.currentSize = pixelSize;
    }
}

LineMetrics Font::Line(int pixelSize) const
{
    std::lock_guard lock(mutex);
    return LineLocked(pixelSize);
}

GlyphMetrics Font::Metrics(GlyphId glyph, int pixelSize) const
{
    std::lock_guard lock(mutex);
    return MetricsLocked(glyph, pixelSize);
}

// A glyph of no known face gets default metrics. One that fails to load does too, and that answer
// is cached, so the load is not tried again.
GlyphMetrics Font::MetricsLocked(GlyphId glyph, int pixelSize) const
{
    if (glyph.face < 0 || static_cast<std::size_t>(glyph.face) >= faces.size())
    {
        return {};
    }
    const int size = ClampSize(pixelSize);
    // Packs face, size and index into 8, 24 and 32 bits: face 1, size 24, index 36 gives (1 << 56)
    // | (24 << 32) | 36. kMaxPixelSize must stay below 2^24, or sizes would run into the face
    // bits. The clamped size is used, so 0 and 1 share an entry.
    const std::uint64_t key = (static_cast<std::uint64_t>(glyph.face) << 56) |
                              (static_cast<std::uint64_t>(size) << 32) | glyph.index;
    if (const auto cached = metricsCache.find(key); cached != metricsCache.end())
    {
        return cached->second;
    }
    const Face& face = *faces[glyph.face];
    SetSize(face, size);
    GlyphMetrics result;
    if (FT_Load_Glyph(face.handle, glyph.index, kLoadFlags) == 0)
    {
        const FT_Glyph_Metrics& metrics = face.handle->glyph->metrics;
        // Whole pixels, with any fraction cut toward zero: 650 units give 10, and a bearing of -70
        // gives -1.
        result.width = static_cast<int>(metrics.width / 64);
        result.height = static_cast<int>(metrics.height / 64);
        result.bearingX = static_cast<int>(metrics.horiBearingX / 64);
        result.bearingY = static_cast<int>(metrics.horiBearingY / 64);
        result.advance = FromFixed(face.handle->glyph->advance.x);
    }
    metricsCache.emplace(key, result);
    return result;
}

float Font::Kerning(GlyphId left, GlyphId right, int pixelSize) const
{
    std::lock_guard lock(mutex);
    return KerningLocked(left, right, pixelSize);
}

// Kerning tables belong to one font, so a pair from different faces gets 0, as does a pair
// FreeType cannot answer for. Layout then simply uses the plain advances.
float Font::KerningLocked(GlyphId left, GlyphId right, int pixelSize) const
{
    if (left.face != right.face || left.face < 0 || static_cast<std::size_t>(left.face) >= faces.size())
    {
        return 0.0f;
    }
    const Face& face = *faces[left.face];
    if (!FT_HAS_KERNING(face.handle))
    {
        return 0.0f;
    }
    SetSize(face, ClampSize(pixelSize));
    FT_Vector delta{};
    if (FT_Get_Kerning(face.handle, left.index, right.index, FT_KERNING_DEFAULT, &delta) != 0)
    {
        return 0.0f;
    }
    return FromFixed(delta.x);
}

// Draws the glyph afresh on each call; nothing here is cached. An unknown face, a failed load or
// an unsupported pixel format gives back the default, empty bitmap.
GlyphBitmap Font::Render(GlyphId glyph, int pixelSize) const
{
    std::lock_guard lock(mutex);
    GlyphBitmap result;
    if (glyph.face < 0 || static_cast<std::size_t>(glyph.face) >= faces.size())
    {
        return result;
    }
    const Face& face = *faces[glyph.face];
    SetSize(face, ClampSize(pixelSize));
    if (FT_Load_Glyph(face.handle, glyph.index, kLoadFlags | FT_LOAD_RENDER) != 0)
    {
        return result;
    }
    // The slot belongs to the face and is overwritten by its next load, so the pixels are copied
    // out while the lock is held.
    const FT_GlyphSlot slot = face.handle->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const bool gray = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    // Other formats, such as colour bitmaps, do not hold one coverage value per pixel.
    if (!gray && !mono)
    {
        return result;
    }
    result.width = static_cast<int>(bitmap.width);
    result.height = static_cast<int>(bitmap.rows);
    result.left = slot->bitmap_left;
    result.top = slot->bitmap_top;
    // Result rows are packed at exactly width bytes, whereas FreeType's may be padded to the
    // pitch; hence the copy row by row.
    result.coverage.assign(static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height),
                           0);
    const int pitch = bitmap.pitch;
    for (int row = 0; row < result.height; ++row)
    {
        // A negative pitch stores the rows bottom-up from the buffer's start.
        const int sourceRow = pitch >= 0 ? row : result.height - 1 - row;
        // With pitch -4 and 3 rows, row 0 reads source row 2, at byte 8.
        const unsigned char* source =
            bitmap.buffer + static_cast<std::ptrdiff_t>(sourceRow) * std::abs(pitch);
        std::uint8_t* target = result.coverage.data() + static_cast<std::size_t>(row) * result.width;
        for (int x = 0; x < result.width; ++x)
        {
            // Gray bytes are copied as they are. Mono packs eight pixels to a byte, leftmost in
            // the highest bit: x = 10 reads bit 5 of byte 1, and a set bit becomes 255.
            target[x] = gray ? source[x] : ((source[x / 8] >> (7 - x % 8)) & 1u) != 0 ? 255 : 0;
        }
    }
    return result;
}

// A character of a layout, with the size and run it stands in.
struct Font::Styled
{
    char32_t character = 0;
    int size = 0;
    std::size_t run = 0;
};

// Builds the lines of one layout: places glyphs with kerning and ends lines,
// dropping the spaces at their ends; each line takes the height and
// ascender of the tallest size on it.
class Font::LineBuilder
{
public:
    explicit LineBuilder(const Font& font) : font(font) {}

    // Spaces do not count as ink. Wrapping asks this first, so a line holding nothing but spaces
    // is not ended for width.
    bool HasInk() const { return inkGlyphs > 0; }

    // The pen position after the characters, were they placed now.
    float EndAfter(const std::vector<Styled>& characters, std::size_t begin, std::size_t end) const
    {
        // Works on copies of the pen state and leaves the line unchanged. Its steps must match
        // those of Place, or the wrapping decision would disagree with where the glyphs land.
        float x = pen;
        bool hasLast = hasPrevious;
        GlyphId last = previous;
        int lastSize = previousSize;
        for (std::size_t i = begin; i < end; ++i)
        {
            const GlyphId glyph = font.FindLocked(Visible(characters[i].character));
            if (hasLast && lastSize == characters[i].size)
            {
                x += font.KerningLocked(last, glyph, characters[i].size);
            }
            x += font.MetricsLocked(glyph, characters[i].size).advance;
            last = glyph;
            lastSize = characters[i].size;
            hasLast = true;
        }
        return x;
    }

    // Kerns against the previous glyph only at equal size, then advances the pen. The ink end
    // follows visible characters only: "A" with advance 10 and a space with advance 4 leave the
    // pen at 14 but the ink end at 10.
    void Place(const Styled& styled)
    {
        const char32_t shown = Visible(styled.character);
        const GlyphId glyph = font.FindLocked(shown);
        if (hasPrevious && previousSize == styled.size)
        {
            pen += font.KerningLocked(previous, glyph, styled.size);
        }
        line.glyphs.push_back({glyph, shown, pen, styled.size, styled.run});
        pen += font.MetricsLocked(glyph, styled.size).advance;
        if (!IsSpace(styled.character))
        {
            inkEnd = pen;
            ++inkGlyphs;
        }
        previous = glyph;
        previousSize = styled.size;
        hasPrevious = true;
    }

    // Ends the line; one without glyphs takes emptySize.
    void EndLine(int emptySize)
    {
        // Tabs were stored as spaces, so they go too. Dropping them before the heights are taken
        // keeps a large trailing space from making the line taller.
        while (!line.glyphs.empty() && line.glyphs.back().character == U' ')
        {
            line.glyphs.pop_back();
        }
        line.width = inkEnd;
        float ascender = 0.0f;
        float height = 0.0f;
        const auto widen = [&](int size)
        {
            const LineMetrics metrics = font.LineLocked(size);
            ascender = std::max(ascender, metrics.ascender);
            height = std::max(height, metrics.lineHeight);
        };
        // Covers the line without glyphs, which the loop below would leave at height 0.
        widen(line.glyphs.empty() ? emptySize : line.glyphs.front().pixelSize);
        for (const PlacedGlyph& placed : line.glyphs)
        {
            widen(placed.pixelSize);
        }
        line.top = top;
        // With height 20 and ascender 15, the first two lines have tops 0 and 20 and baselines 15
        // and 35.
        line.baseline = top + ascender;
        line.height = height;
        top += height;
        lines.push_back(std::move(line));
        line = {};
        pen = 0.0f;
        inkEnd = 0.0f;
        inkGlyphs = 0;
        // The first glyph of the next line must not be kerned against the last one of this line.
        hasPrevious = false;
    }

    std::vector<TextLine> lines;
    // The top of the next line, from the top of the whole text.
    float top = 0.0f;

private:
    // A tab draws as one space.
    static char32_t Visible(char32_t c) { return c == U'\t' ? U' ' : c; }

    const Font& font;
    TextLine line;
    float pen = 0.0f;
    float inkEnd = 0.0f;
    int inkGlyphs = 0;
    GlyphId previous;
    int previousSize = 0;
    bool hasPrevious = false;
};

// Reads the first face even for text drawn from a fallback, so line height depends on size and not
// on script. The constructor guarantees that there is a first face.
LineMetrics Font::LineLocked(int pixelSize) const
{
    const Face& face = *faces.front();
    SetSize(face, ClampSize(pixelSize));
    const FT_Size_Metrics& metrics = face.handle->size->metrics;
    return {FromFixed(metrics.ascender), FromFixed(metrics.descender), FromFixed(metrics.height)};
}

TextLayout Font::Layout(std::string_view utf8, int pixelSize, float maxWidth) const
{
    // No lock here: the overload called takes it.
    return Layout(PlainText(utf8, pixelSize), maxWidth);
}

TextLayout Font::Layout(const std::vector<TextRun>& runs, float maxWidth) const
{
    std::lock_guard lock(mutex);
    // One flat list across all runs lets a word continue from one run into the next, so a change
    // of style inside it offers no place to break.
    std::vector<Styled> characters;
    for (std::size_t run = 0; run < runs.size(); ++run)
    {
        const int size = ClampSize(runs[run].pixelSize);
        for (const char32_t c : Utf8::Decode(runs[run].text))
        {
            characters.push_back({c, size, run});
        }
    }
    // An empty line takes the size it stands in: the break's, or at the very
    // end the last run's.
    const int lastSize = ClampSize(runs.empty() ? 0 : runs.back().pixelSize);

    // A small tolerance keeps a text measured at its own width on one line.
    const bool wrap = maxWidth > 0.0f;
    const float limit = maxWidth + 0.001f;
    LineBuilder builder(*this);
    std::size_t i = 0;
    while (i < characters.size())
    {
        const char32_t c = characters[i].character;
        if (c == U'\n')
        {
            // Each break ends a line, even an empty one: "a\n\nb" gives three lines.
            builder.EndLine(characters[i].size);
            ++i;
            continue;
        }
        if (IsInvisible(c))
        {
            ++i;
            continue;
        }
        if (IsSpace(c))
        {
            // Spaces are placed without a width check. Those before a wrap may pass the limit, but
            // EndLine removes them.
            builder.Place(characters[i]);
            ++i;
            continue;
        }
        // The word is [i, end). A CJK character stands alone, which allows a break on either side
        // of it.
        std::size_t end = i + 1;
        if (!IsCjk(c))
        {
            while (end < characters.size() && !EndsWord(characters[end].character))
            {
                ++end;
            }
        }
        // Moves the whole word down when it does not fit: with limit 100 and the pen at 80, a word
        // ending at 120 starts the next line at 0.
        if (wrap && builder.HasInk() && builder.EndAfter(characters, i, end) > limit)
        {
            builder.EndLine(characters[i].size);
        }
        for (std::size_t k = i; k < end; ++k)
        {
            // A word too wide for a line of its own breaks between characters.
            if (wrap && builder.HasInk() && builder.EndAfter(characters, k, k + 1) > limit)
            {
                // At 10 pixels a character and a width of 35, "abcdef" becomes "abc" and "def".
                // The ink check puts at least one character on a line, however narrow, so the loop
                // moves on.
                builder.EndLine(characters[k].size);
            }
            builder.Place(characters[k]);
        }
        i = end;
    }
    // Runs even with no characters, so empty text yields one line with a height, and a text ending
    // in a break has an empty last line.
    builder.EndLine(lastSize);

    TextLayout layout;
    layout.lines = std::move(builder.lines);
    for (const TextLine& line : layout.lines)
    {
        // The width is that of the widest line without its trailing spaces; the height is the sum
        // of the line heights.
        layout.size.width = std::max(layout.size.width, line.width);
    }
    layout.size.height = builder.top;
    return layout;
}

// Builds the full layout and keeps only its size, so measuring follows the same rules as drawing
// and costs as much as a layout.
TextSize Font::Measure(std::string_view utf8, int pixelSize) const
{
    return Layout(utf8, pixelSize).size;
}

TextSize Font::MeasureWrapped(std::string_view utf8, int pixelSize, float maxWidth) const
{
    return Layout(utf8, pixelSize, maxWidth).size;
}

} // namespace Platform
