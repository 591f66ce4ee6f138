/*
 * Builds a text tween on top of a float tween that runs from 0 to 1. To hands Tweens::Float a
 * callback that owns both texts and the setter, and each step turns the eased fraction into a
 * string through TextAt. TextAt keeps no state, so the text is cut into characters again on each
 * call.
 */
#include "platform/tween/TextTween.h"

#include "platform/math/Random.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace Platform
{

namespace
{

// Splits into whole UTF-8 sequences; a stray continuation byte stands alone.
std::vector<std::string_view> Characters(const std::string& text)
{
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        if (lead >= 0xF0)
        {
            length = 4;
        }
        else if (lead >= 0xE0)
        {
            length = 3;
        }
        else if (lead >= 0xC0)
        {
            length = 2;
        }
        // A sequence cut off by the end of the text is shortened to the bytes left, so no view
        // reaches past the string.
        length = std::min(length, text.size() - i);
        result.emplace_back(text.data() + i, length);
        i += length;
    }
    return result;
}

// None never gets here from TextAt, which returns before it needs a set.
std::string_view ScrambleSet(ScrambleMode mode)
{
    switch (mode)
    {
    case ScrambleMode::Uppercase:
        return "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    case ScrambleMode::Lowercase:
        return "abcdefghijklmnopqrstuvwxyz";
    case ScrambleMode::Numerals:
        return "0123456789";
    case ScrambleMode::All:
    case ScrambleMode::None:
        break;
    }
    return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
}

} // namespace

std::string TextTweens::TextAt(const std::string& from, const std::string& to, float k, ScrambleMode mode)
{
    const auto target = Characters(to);
    const std::size_t count = target.size();
    // With 5 characters and k = 0.5, lround(2.5) gives 3 shown characters.
    const auto shownCount = static_cast<std::size_t>(std::clamp(
        std::lround(std::clamp(k, 0.0f, 1.0f) * static_cast<float>(count)), 0L, static_cast<long>(count)));
    std::string result;
    for (std::size_t i = 0; i < shownCount; ++i)
    {
        result += target[i];
    }
    if (mode == ScrambleMode::None)
    {
        // A longer start text keeps its tail: "abcdef" to "xy" at k = 0.5 gives "xbcdef".
        const auto start = Characters(from);
        for (std::size_t i = shownCount; i < start.size(); ++i)
        {
            result += start[i];
        }
        return result;
    }
    const std::string_view set = ScrambleSet(mode);
    for (std::size_t i = shownCount; i < count; ++i)
    {
        result += set[static_cast<std::size_t>(Random::Range(0, static_cast<int>(set.size())))];
    }
    return result;
}

Tween TextTweens::To(std::string from, std::string to, float duration,
                     std::function<void(const std::string&)> setter, ScrambleMode mode)
{
    if (!setter)
    {
        return {};
    }
    // The end text is passed whole at k = 1, because TextAt would still add the tail of a longer
    // start text there.
    return Tweens::Float(0.0f, 1.0f, duration,
                         [from = std::move(from), to = std::move(to), setter = std::move(setter),
                          mode](float k) { setter(k >= 1.0f ? to : TextAt(from, to, k, mode)); });
}

} // namespace Platform
