#pragma once
// The keys of the outside services, kept as settings of the deployment in
// the built-in resource "settings/services.json", never in code:
//
//   { "adSdkKey": "...", "adAppKeyAndroid": "...", "adAppKeyIos": "...",
//     "attributionDevKey": "...", "socialAppId": "...", "leaderboardId": "..." }
//
// A missing file or key keeps the default below (the values the game ships
// with); a file that is not a JSON object, or a key that is not a text, is
// logged as an error and keeps the defaults. The SDK keys and the developer
// key are never logged; the social application id is public.
#include <string>
#include <string_view>

struct ServicesSettings
{
    static constexpr std::string_view Resource = "settings/services.json";

    std::string adSdkKey = "7e41b8c2";
    std::string adAppKeyAndroid = "5c0e7b19";
    std::string adAppKeyIos = "9f2d60a3";
    std::string attributionDevKey;
    std::string socialAppId;
    std::string leaderboardId = "Lb7Tq2Wm9RxZk4Np3V";

    static ServicesSettings FromJson(std::string_view jsonText);
    // Read from the built-in resources.
    static ServicesSettings Load();
};
