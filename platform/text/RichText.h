#pragma once
// Rich-text markup: a UTF-8 text with colour and size spans, as the labels
// write them.
//
//   <color=#RRGGBB>...</color>     the span in that colour, opaque
//   <color=#RRGGBBAA>...</color>   the same with its own alpha
//   <size=N>...</size>             the span at N pixels (N a whole number > 0)
//
// Tags nest, the inner one holding inside it. A tag is markup only when it is
// one of these, well formed and closed by its own closing tag with every tag
// opened inside it closed first; any other tag, an unclosed one, and a
// closing tag that closes nothing are text, drawn as they are written.
//
// ParseRichText gives the text as runs of one size and colour each, the
// tags taken out, so a layout measures and wraps what is drawn.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{

struct TextRun
{
    // UTF-8, without markup.
    std::string text;
    int pixelSize = 0;
    // Whether a colour tag holds over the run, and its colour as red,
    // green, blue and alpha bytes.
    bool colored = false;
    std::array<std::uint8_t, 4> color{255, 255, 255, 255};
};

// The runs of utf8 at pixelSize outside any size tag; an empty text is one
// empty run.
std::vector<TextRun> ParseRichText(std::string_view utf8, int pixelSize);

// The whole text as one run, markup and all.
std::vector<TextRun> PlainText(std::string_view utf8, int pixelSize);

} // namespace Platform
