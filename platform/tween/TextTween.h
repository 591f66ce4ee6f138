#pragma once
// The text tween: a text that turns into another over time.
//
// At eased fraction k the shown text is the first round(k x n) characters
// of the end text (n of them in all), followed by: with ScrambleMode::None,
// the start text from that position on; with a scramble mode, random
// characters of the mode's set up to the end text's length (drawn from
// Random, so a seeded run repeats). Characters are whole UTF-8 sequences.
// The last step shows exactly the end text. Other rules are those of every
// tween (Tween.h).
#include "platform/tween/Tween.h"

#include <functional>
#include <string>

namespace Platform
{

enum class ScrambleMode
{
    None,
    All,
    Uppercase,
    Lowercase,
    Numerals,
};

class TextTweens
{
public:
    // The shown text at eased fraction k (see above).
    static std::string TextAt(const std::string& from, const std::string& to, float k, ScrambleMode mode);

    static Tween To(std::string from, std::string to, float duration,
                    std::function<void(const std::string&)> setter, ScrambleMode mode = ScrambleMode::None);
};

} // namespace Platform
