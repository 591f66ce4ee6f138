/*
 * Loads the content key settings and checks them before they reach the decryption. GetSettings
 * reads the resource text and passes it to FromJson, which checks both fields and has ParseSalt
 * turn the hex digits into bytes; GetMidiKey takes the same path. Nothing is cached, so each call
 * reads and parses again.
 */
#include "music/zorvane/GlobalKey.h"

#include "platform/io/Resources.h"

#include <nlohmann/json.hpp>

namespace Zorvane::Content
{

namespace
{

constexpr std::size_t SaltSize = 8;

// Gives 0 to 15 for a digit in either letter case and -1 for other characters, which ParseSalt
// turns into an error.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

std::vector<std::uint8_t> ParseSalt(const std::string& hex)
{
    // Checking the length first also keeps hex[i + 1] inside the text.
    if (hex.size() != SaltSize * 2)
    {
        throw SettingsError("Content salt must be 16 hexadecimal digits");
    }
    std::vector<std::uint8_t> salt;
    for (std::size_t i = 0; i < hex.size(); i += 2)
    {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
        {
            throw SettingsError("Content salt must be 16 hexadecimal digits");
        }
        // The first digit is the high half: "a4" gives 10 * 16 + 4 = 164.
        salt.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return salt;
}

} // namespace

ContentKeySettings ContentKeySettings::FromJson(std::string_view jsonText)
{
    // The false turns parse exceptions off; bad text comes back as a discarded value and is
    // reported as SettingsError below.
    const auto json = nlohmann::json::parse(jsonText, nullptr, false);
    if (json.is_discarded() || !json.is_object())
    {
        throw SettingsError("Content settings are not a JSON object");
    }
    const auto phrase = json.find("contentPassPhrase");
    // The order matters: get_ref may only run on an entry that exists and is a string.
    if (phrase == json.end() || !phrase->is_string() || phrase->get_ref<const std::string&>().empty())
    {
        throw SettingsError("Content settings lack the pass phrase");
    }
    const auto salt = json.find("contentSalt");
    if (salt == json.end() || !salt->is_string())
    {
        throw SettingsError("Content settings lack the salt");
    }
    ContentKeySettings settings;
    settings.passPhrase = phrase->get<std::string>();
    settings.salt = ParseSalt(salt->get<std::string>());
    return settings;
}

ContentKeySettings GlobalKey::GetSettings()
{
    const auto text = Platform::Resources::ReadText(SettingsResource);
    if (!text)
    {
        throw SettingsError("Content settings are missing from the built-in resources");
    }
    return ContentKeySettings::FromJson(*text);
}

std::string GlobalKey::GetMidiKey()
{
    return GetSettings().passPhrase;
}

} // namespace Zorvane::Content
