/*
 * Splits marked-up text into runs of one size and colour. FindTags collects the well-formed tags
 * and pairs them with a stack; ParseRichText then walks them in order, cutting out the paired ones
 * and leaving the others in the text. Because paired tags nest properly, its size and colour
 * stacks can be popped without further checks.
 */
#include "platform/text/RichText.h"

#include <algorithm>
#include <charconv>

namespace Platform
{

namespace
{

enum class TagKind
{
    Color,
    Size,
};

struct Tag
{
    // The tag's bytes, '<' to '>' included.
    std::size_t begin = 0;
    // One past the '>', so the text after the tag starts here.
    std::size_t end = 0;
    TagKind kind = TagKind::Color;
    bool closing = false;
    int size = 0;
    std::array<std::uint8_t, 4> color{255, 255, 255, 255};
    // Paired with its opening or closing tag, so markup, not text.
    bool markup = false;
};

// Reads the body of a tag (between '<' and '>') into tag; false when it is
// none of the known ones.
bool ReadBody(std::string_view body, Tag& tag)
{
    if (body == "/color" || body == "/size")
    {
        tag.closing = true;
        tag.kind = body == "/color" ? TagKind::Color : TagKind::Size;
        return true;
    }
    constexpr std::string_view colorStart = "color=#";
    if (body.starts_with(colorStart))
    {
        const std::string_view hex = body.substr(colorStart.size());
        // Six digits leave the alpha at the tag's default of 255; "FF800040" gives 255, 128, 0 and
        // 64.
        if (hex.size() != 6 && hex.size() != 8)
        {
            return false;
        }
        for (std::size_t i = 0; i < hex.size(); i += 2)
        {
            unsigned int channel = 0;
            const char* first = hex.data() + i;
            const auto [end, error] = std::from_chars(first, first + 2, channel, 16);
            // The end is checked too, because from_chars succeeds on "1G" after reading just the
            // "1".
            if (error != std::errc() || end != first + 2)
            {
                return false;
            }
            tag.color[i / 2] = static_cast<std::uint8_t>(channel);
        }
        tag.kind = TagKind::Color;
        return true;
    }
    constexpr std::string_view sizeStart = "size=";
    if (body.starts_with(sizeStart))
    {
        const std::string_view digits = body.substr(sizeStart.size());
        // Four digits are more than any font size; more would overflow.
        if (digits.empty() || digits.size() > 4 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        {
            return false;
        }
        int value = 0;
        for (const char c : digits)
        {
            value = value * 10 + (c - '0');
        }
        // Zero is refused, so a size tag that gets through holds 1 to 9999; leading zeros are
        // harmless, "0012" being 12.
        if (value <= 0)
        {
            return false;
        }
        tag.kind = TagKind::Size;
        tag.size = value;
        return true;
    }
    return false;
}

// Every known tag of the text, in order, each marked as markup when it
// pairs up with its counterpart.
std::vector<Tag> FindTags(std::string_view utf8)
{
    std::vector<Tag> tags;
    for (std::size_t at = utf8.find('<'); at != std::string_view::npos; at = utf8.find('<', at + 1))
    {
        const std::size_t close = utf8.find_first_of("<>", at + 1);
        // Another '<' before the '>' means this one starts no tag. The search goes on from the
        // next character, so in "a<b<size=9>" the size tag is still found.
        if (close == std::string_view::npos || utf8[close] != '>')
        {
            continue;
        }
        Tag tag;
        tag.begin = at;
        tag.end = close + 1;
        if (ReadBody(utf8.substr(at + 1, close - at - 1), tag))
        {
            tags.push_back(tag);
            at = close;
        }
    }
    // Indices of the opening tags still waiting for their closing tag, the innermost last.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < tags.size(); ++i)
    {
        if (!tags[i].closing)
        {
            open.push_back(i);
        }
        else if (!open.empty() && tags[open.back()].kind == tags[i].kind)
        {
            tags[open.back()].markup = true;
            tags[i].markup = true;
            open.pop_back();
        }
    }
    return tags;
}

} // namespace

std::vector<TextRun> PlainText(std::string_view utf8, int pixelSize)
{
    return {TextRun{std::string(utf8), pixelSize}};
}

std::vector<TextRun> ParseRichText(std::string_view utf8, int pixelSize)
{
    const std::vector<Tag> tags = FindTags(utf8);
    std::vector<TextRun> runs;
    // The base size lies at the bottom and is never popped, since each closing size tag that
    // counts as markup follows its own opening one; back() is therefore valid throughout.
    std::vector<int> sizes{pixelSize};
    std::vector<std::array<std::uint8_t, 4>> colors;
    TextRun current{{}, pixelSize};
    std::size_t from = 0;
    // Ends the current run and starts the next in the style now on top of the stacks. Empty runs
    // are dropped, so adjacent tags leave none behind. It must run after the stacks have changed.
    const auto restyle = [&]()
    {
        if (!current.text.empty())
        {
            runs.push_back(current);
        }
        current = TextRun{{}, sizes.back(), !colors.empty()};
        if (!colors.empty())
        {
            current.color = colors.back();
        }
    };
    for (const Tag& tag : tags)
    {
        if (!tag.markup)
        {
            // The copy position stays where it is, so the unpaired tag's bytes are copied along
            // with the text around it.
            continue;
        }
        current.text.append(utf8.substr(from, tag.begin - from));
        from = tag.end;
        if (tag.kind == TagKind::Size)
        {
            tag.closing ? sizes.pop_back() : sizes.push_back(tag.size);
        }
        else
        {
            tag.closing ? colors.pop_back() : colors.push_back(tag.color);
        }
        restyle();
    }
    current.text.append(utf8.substr(from));
    // Text made of nothing but paired tags still gives one empty run, so callers get at least one.
    if (!current.text.empty() || runs.empty())
    {
        runs.push_back(current);
    }
    return runs;
}

} // namespace Platform
