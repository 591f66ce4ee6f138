#pragma once
// ServicesSettings: the keys and ids of the outside services, settings of
// the deployment kept in the built-in resource "settings/services.json",
// never in code:
//
//   { "adSdkKey": "<8 hex>", "adAppKeyAndroid": "<8 hex>",
//     "adAppKeyIOS": "<8 hex>", "attributionDevKey": "<text>",
//     "socialAppId": "<text>", "leaderboardId": "<18 characters>" }
//
// The ad keys and the attribution developer key are secrets of the
// deployment: nothing writes them to the log. A missing or malformed file,
// or a missing key, leaves the value empty with one warning that names the
// key, never a value.
#include <string>
#include <string_view>

struct ServicesSettings
{
    static constexpr std::string_view Resource = "settings/services.json";

    std::string adSdkKey;
    std::string adAppKeyAndroid;
    std::string adAppKeyIOS;
    std::string attributionDevKey;
    std::string socialAppId;
    std::string leaderboardId;

    // Parses the settings from JSON text (see above).
    static ServicesSettings FromJson(std::string_view jsonText);
    // The settings of this deployment, read once from the built-in resources.
    static const ServicesSettings& Get();
};
