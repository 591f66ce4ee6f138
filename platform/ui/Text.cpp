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

TextSize MeasureText(Font* font, const std::string& utf8, int fontSize, float maxWidth)
{
    if (font == nullptr)
    {
        return {};
    }
    return maxWidth > 0.0f ? font->MeasureWrapped(utf8, fontSize, maxWidth) : font->Measure(utf8, fontSize);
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
    return MeasureText(fontInUse(), text, fontSize, 0.0f).width;
}

float Text::preferredHeight() const
{
    return MeasureText(fontInUse(), text, fontSize, wrapWidth()).height;
}

TextLayout Text::Layout() const
{
    Font* used = fontInUse();
    if (used == nullptr)
    {
        return {};
    }
    return used->Layout(text, fontSize, wrapWidth());
}

void Text::PopulateMesh(std::vector<UIVertex>& triangles)
{
    Font* used = fontInUse();
    if (used == nullptr || text.empty())
    {
        return;
    }
    const Rect area = rectTransform().rect();
    const TextLayout layout = used->Layout(text, fontSize, wrapWidth());
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    // Top of the text block in the rectangle, by the vertical alignment.
    const float blockTop = row == 0   ? area.yMax()
                           : row == 1 ? area.center().y + layout.size.height * 0.5f
                                      : area.yMin() + layout.size.height;
    const Color shade = drawColor();
    for (const TextLine& line : layout.lines)
    {
        const float baseline = blockTop - line.baseline;
        if (verticalOverflow == VerticalWrapMode::Truncate && baseline < area.yMin() && row != 2)
        {
            break;
        }
        const float left = column == 0   ? area.xMin()
                           : column == 1 ? area.center().x - line.width * 0.5f
                                         : area.xMax() - line.width;
        for (const PlacedGlyph& placed : line.glyphs)
        {
            const GlyphMetrics box = used->Metrics(placed.glyph, fontSize);
            if (box.width <= 0 || box.height <= 0)
            {
                continue;
            }
            const Rect glyphArea{left + placed.x + static_cast<float>(box.bearingX),
                                 baseline + static_cast<float>(box.bearingY - box.height),
                                 static_cast<float>(box.width), static_cast<float>(box.height)};
            AddQuad(triangles, glyphArea, {0.0f, 0.0f, 1.0f, 1.0f}, shade);
        }
    }
}

} // namespace Platform
