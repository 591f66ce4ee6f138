#include "services/ServicesSettings.h"

#include "platform/core/Log.h"
#include "platform/io/Resources.h"

#include <nlohmann/json.hpp>

namespace
{

void Read(const nlohmann::json& json, const char* key, std::string& value)
{
    const auto found = json.find(key);
    if (found == json.end() || !found->is_string())
    {
        Platform::Log::Warning(std::string("[ServicesSettings] no text for ") + key);
        return;
    }
    value = found->get<std::string>();
}

} // namespace

ServicesSettings ServicesSettings::FromJson(std::string_view jsonText)
{
    ServicesSettings settings;
    const auto json = nlohmann::json::parse(jsonText, nullptr, false);
    if (!json.is_object())
    {
        Platform::Log::Warning("[ServicesSettings] the settings are not a JSON object");
        return settings;
    }
    Read(json, "adSdkKey", settings.adSdkKey);
    Read(json, "adAppKeyAndroid", settings.adAppKeyAndroid);
    Read(json, "adAppKeyIOS", settings.adAppKeyIOS);
    Read(json, "attributionDevKey", settings.attributionDevKey);
    Read(json, "socialAppId", settings.socialAppId);
    Read(json, "leaderboardId", settings.leaderboardId);
    return settings;
}

const ServicesSettings& ServicesSettings::Get()
{
    static const ServicesSettings settings = []
    {
        const auto text = Platform::Resources::ReadText(Resource);
        if (!text)
        {
            Platform::Log::Warning(
                "[ServicesSettings] settings/services.json is missing from the built-in resources");
            return ServicesSettings();
        }
        return FromJson(*text);
    }();
    return settings;
}
