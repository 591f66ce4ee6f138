#pragma once
// UtmInfo: the install referrer's campaign fields.
//
// Parse reads the referrer answer: URL query text ("+" a space, strict
// percent escapes) holding a JSON object with the keys below. The text is
// outside input, so it is held to a small safe form: at most 4 KB, a JSON
// depth of at most 2, the five fields strings when present (a missing one
// stays empty, other keys are ignored), each cut to 256 characters with
// control characters dropped. Anything else fails with a reason, and no
// record is made.
#include <optional>
#include <string>
#include <string_view>

struct UtmInfo
{
    static constexpr std::size_t MaxTextBytes = 4096;
    static constexpr int MaxDepth = 2;
    static constexpr std::size_t MaxFieldCharacters = 256;

    std::string utmSource;
    std::string utmMedium;
    std::string utmTerm;
    std::string utmContent;
    std::string utmCampaign;

    bool operator==(const UtmInfo&) const = default;

    // The escaped answer into JSON text; none (with the reason) on a bad
    // escape or an oversize text.
    static std::optional<std::string> Unescape(std::string_view escaped, std::string& error);
    // The JSON text into a record; none (with the reason) when it breaks the
    // rules above.
    static std::optional<UtmInfo> FromJson(std::string_view json, std::string& error);
};
