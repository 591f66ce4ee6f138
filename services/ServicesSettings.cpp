/*
 * Turns the settings text into a record by way of a table that pairs each key with its field. Load
 * fetches the text and FromJson reads it, and one value of the wrong type brings back the full set
 * of defaults, not a mix.
 */
#include "services/ServicesSettings.h"

#include "platform/core/Log.h"
#include "platform/io/Resources.h"

#include <array>
#include <nlohmann/json.hpp>

ServicesSettings ServicesSettings::FromJson(std::string_view jsonText)
{
    ServicesSettings settings;
    // With exceptions turned off, a text that does not parse gives a discarded value, which is no
    // object and so ends below.
    const nlohmann::json root = nlohmann::json::parse(jsonText, nullptr, false);
    if (!root.is_object())
    {
        Platform::Log::Error("[ServicesSettings] " + std::string(Resource) + " is not a JSON object");
        return settings;
    }
    // Filled apart from settings: a wrong type at the fourth key must also drop the three values
    // already read.
    ServicesSettings read = settings;
    const std::array<std::pair<const char*, std::string*>, 6> keys = {
        {{"adSdkKey", &read.adSdkKey},
         {"adAppKeyAndroid", &read.adAppKeyAndroid},
         {"adAppKeyIos", &read.adAppKeyIos},
         {"attributionDevKey", &read.attributionDevKey},
         {"socialAppId", &read.socialAppId},
         {"leaderboardId", &read.leaderboardId}}};
    for (const auto& [key, field] : keys)
    {
        const auto found = root.find(key);
        if (found == root.end())
        {
            continue;
        }
        if (!found->is_string())
        {
            // The name of the key only: its value may be a secret.
            Platform::Log::Error(std::string("[ServicesSettings] ") + key + " is not a text");
            return settings;
        }
        *field = found->get<std::string>();
    }
    return read;
}

ServicesSettings ServicesSettings::Load()
{
    const auto text = Platform::Resources::ReadText(Resource);
    return text ? FromJson(*text) : ServicesSettings{};
}
