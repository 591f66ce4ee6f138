/*
 * Takes the referrer answer in two steps: Unescape undoes the URL escapes, and FromJson turns the
 * resulting JSON text into a record. Each step checks the size before any other work, and on
 * failure writes the reason to error and returns nothing; on success error is left untouched.
 * Field values pass through CleanField, so one that is too long is cut, while one of the wrong
 * type refuses the whole record.
 */
#include "services/UtmInfo.h"

#include "platform/net/Url.h"

#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace
{

// Drops control characters and keeps the first MaxFieldCharacters UTF-8
// characters (continuation bytes do not start one).
std::string CleanField(const std::string& text)
{
    std::string clean;
    std::size_t characters = 0;
    for (const char c : text)
    {
        // Where plain char is signed, bytes from 0x80 up are negative and would be dropped below
        // as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
        {
            continue;
        }
        const bool starts = (byte & 0xC0) != 0x80;
        // Tested only where a character starts, so the continuation bytes of the last one kept
        // still get in: 300 two-byte letters leave 256 letters in 512 bytes.
        if (starts && characters == UtmInfo::MaxFieldCharacters)
        {
            break;
        }
        characters += starts ? 1 : 0;
        clean.push_back(c);
    }
    return clean;
}

} // namespace

std::optional<std::string> UtmInfo::Unescape(std::string_view escaped, std::string& error)
{
    if (escaped.size() > MaxTextBytes)
    {
        error = "referrer text longer than " + std::to_string(MaxTextBytes) + " bytes";
        return std::nullopt;
    }
    std::string text;
    if (!Platform::UnescapeQueryText(escaped, text))
    {
        error = "malformed escape in the referrer text";
        return std::nullopt;
    }
    return text;
}

std::optional<UtmInfo> UtmInfo::FromJson(std::string_view json, std::string& error)
{
    if (json.size() > MaxTextBytes)
    {
        error = "referrer text longer than " + std::to_string(MaxTextBytes) + " bytes";
        return std::nullopt;
    }
    nlohmann::json root;
    try
    {
        // Nested containers past the depth limit stop the parse at once.
        root = nlohmann::json::parse(json,
                                     [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&)
                                     {
                                         // The root container starts at depth 0 and one inside it
                                         // at depth 1; a third level starts at depth 2 and is
                                         // refused.
                                         if ((event == nlohmann::json::parse_event_t::object_start ||
                                              event == nlohmann::json::parse_event_t::array_start) &&
                                             depth >= MaxDepth)
                                         {
                                             throw std::runtime_error("referrer JSON nested too deep");
                                         }
                                         return true;
                                     });
    }
    catch (const std::exception& failure)
    {
        error = failure.what();
        return std::nullopt;
    }
    if (!root.is_object())
    {
        error = "referrer JSON is not an object";
        return std::nullopt;
    }
    UtmInfo info;
    const std::array<std::pair<const char*, std::string*>, 5> fields = {{{"utmSource", &info.utmSource},
                                                                         {"utmMedium", &info.utmMedium},
                                                                         {"utmTerm", &info.utmTerm},
                                                                         {"utmContent", &info.utmContent},
                                                                         {"utmCampaign", &info.utmCampaign}}};
    for (const auto& [key, field] : fields)
    {
        const auto found = root.find(key);
        // A null counts as a missing field and leaves it empty, unlike a number or an object,
        // which fails.
        if (found == root.end() || found->is_null())
        {
            continue;
        }
        if (!found->is_string())
        {
            error = std::string("referrer field ") + key + " is not a text";
            return std::nullopt;
        }
        *field = CleanField(found->get<std::string>());
    }
    return info;
}
