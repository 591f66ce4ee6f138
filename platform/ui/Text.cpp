/*
 * Measures text and turns it into coloured glyph quads. Both jobs split the string into runs and
 * let the font lay them out, so the preferred sizes and the drawn lines rest on the same layout.
 * PopulateMesh then picks the lines to show, places the block by alignment and adds a quad for
 * each glyph that has a size. Without a font, measuring gives an empty size and drawing adds
 * nothing.
 */
#include "platform/core/Log.h"
#include "platform/ui/Graphic.h"

#include <algorithm>

namespace Platform
{

namespace
{

// The game's font, or nullptr when its files are missing (said once).
Font* DefaultFont()
{
    static std::shared_ptr<Font> font;
    static bool tried = false;
    if (!tried)
    {
        // Set before the attempt, so a failed load is not repeated on each later call.
        tried = true;
        try
        {
            font = Font::Default();
        }
        catch (const FontError& error)
        {
            Log::Error(std::string("Text: no font to measure with: ") + error.what());
        }
    }
    return font.get();
}

} // namespace

TextSize MeasureText(Font* font, const std::string& utf8, int fontSize, float maxWidth, bool richText)
{
    if (font == nullptr)
    {
        return {};
    }
    const std::vector<TextRun> runs = richText ? ParseRichText(utf8, fontSize) : PlainText(utf8, fontSize);
    // A width of 0 means no wrapping, as wrapWidth uses it; negative widths are brought to that.
    return font->Layout(runs, std::max(maxWidth, 0.0f)).size;
}

Font* Text::fontInUse() const
{
    return font != nullptr ? font.get() : DefaultFont();
}

float Text::wrapWidth() const
{
    if (horizontalOverflow == HorizontalWrapMode::Overflow)
    {
        return 0.0f;
    }
    // A zero-wide rectangle would break after every character; it means the
    // layout has not sized the text yet.
    const float width = const_cast<Text*>(this)->rectTransform().rect().width;
    return width > 0.0f ? width : 0.0f;
}

float Text::preferredWidth() const
{
    // Measured without wrapping, so the answer does not depend on the present rectangle;
    // preferredHeight does depend on its width.
    return MeasureText(fontInUse(), text, fontSize, 0.0f, supportRichText).width;
}

float Text::preferredHeight() const
{
    return MeasureText(fontInUse(), text, fontSize, wrapWidth(), supportRichText).height;
}

std::vector<TextRun> Text::Runs() const
{
    return supportRichText ? ParseRichText(text, fontSize) : PlainText(text, fontSize);
}

TextLayout Text::Layout() const
{
    Font* used = fontInUse();
    if (used == nullptr)
    {
        return {};
    }
    return used->Layout(Runs(), wrapWidth());
}

void Text::PopulateMesh(std::vector<UIVertex>& triangles)
{
    Font* used = fontInUse();
    if (used == nullptr || text.empty())
    {
        return;
    }
    const Rect area = rectTransform().rect();
    // Kept beside the layout, because placed glyphs refer to their run by its index in this list.
    const std::vector<TextRun> runs = Runs();
    const TextLayout layout = used->Layout(runs, wrapWidth());
    // The lines drawn: under Truncate, those from the first whose whole
    // height fits in the rectangle (a hair's rounding allowed).
    std::size_t shown = layout.lines.size();
    if (verticalOverflow == VerticalWrapMode::Truncate)
    {
        shown = 0;
        while (shown < layout.lines.size() &&
               layout.lines[shown].top + layout.lines[shown].height <= area.height + 1e-3f)
        {
            ++shown;
        }
    }
    // Only the shown lines count, so a truncated block is still aligned by what is visible.
    const float blockHeight = shown > 0 ? layout.lines[shown - 1].top + layout.lines[shown - 1].height : 0.0f;
    // Alignment values run row by row, three to a row: 5 gives column 2 and row 1, which is right
    // and middle.
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    // Top of the text block in the rectangle, by the vertical alignment.
    const float blockTop = row == 0   ? area.yMax()
                           : row == 1 ? area.center().y + blockHeight * 0.5f
                                      : area.yMin() + blockHeight;
    const Color shade = drawColor();
    // A coloured span takes its tag's colour; the text colour's alpha, the
    // tint and the groups' alpha still hold over it.
    const float groups = CanvasGroup::AlphaAt(gameObject());
    const auto spanShade = [&](const TextRun& run)
    {
        if (!run.colored)
        {
            return shade;
        }
        const auto channel = [](std::uint8_t value)
        {
            return static_cast<float>(value) / 255.0f;
        };
        // The text's own red, green and blue are left out here. An opaque span with color.a 0.5,
        // tint.a 0.5 and groups 1 ends at alpha 0.25.
        return Color(channel(run.color[0]) * tint.r, channel(run.color[1]) * tint.g,
                     channel(run.color[2]) * tint.b, channel(run.color[3]) * color.a * tint.a * groups);
    };
    for (std::size_t index = 0; index < shown; ++index)
    {
        const TextLine& line = layout.lines[index];
        // Layout distances grow downwards from the block's top while y grows upwards, hence the
        // subtraction.
        const float baseline = blockTop - line.baseline;
        const float left = column == 0   ? area.xMin()
                           : column == 1 ? area.center().x - line.width * 0.5f
                                         : area.xMax() - line.width;
        for (const PlacedGlyph& placed : line.glyphs)
        {
            const GlyphMetrics box = used->Metrics(placed.glyph, placed.pixelSize);
            // A glyph with nothing to draw, such as a space, needs no quad; its advance is already
            // in the placed positions.
            if (box.width <= 0 || box.height <= 0)
            {
                continue;
            }
            // The rectangle starts at its lower edge. With bearingY 12 and height 15 the glyph
            // reaches 3 below the baseline.
            const Rect glyphArea{left + placed.x + static_cast<float>(box.bearingX),
                                 baseline + static_cast<float>(box.bearingY - box.height),
                                 static_cast<float>(box.width), static_cast<float>(box.height)};
            const Color glyphShade = placed.run < runs.size() ? spanShade(runs[placed.run]) : shade;
            AddQuad(triangles, glyphArea, {0.0f, 0.0f, 1.0f, 1.0f}, glyphShade);
        }
    }
}

} // namespace Platform
