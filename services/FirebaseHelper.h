#pragma once
// FirebaseHelper: the wrapper of the analytics, remote-configuration and
// push-messaging SDK. So far it holds the user properties: until the SDK is
// bound, SetUser keeps the last value of each property for the wrapper to
// hand over, and the screen views reported, in order, for the SDK's
// current screen.
#include <map>
#include <string>
#include <utility>
#include <vector>

class FirebaseHelper
{
public:
    // Sets the analytics user property title to value.
    static void SetUser(const std::string& title, const std::string& value);

    // Reports the current screen (the UI root calls it on every screen and
    // popup change).
    static void LogScreen(const std::string& screentitle, const std::string& screenPopup);

    // The last value set for each property.
    static std::map<std::string, std::string> userProperties;
    // Every screen view reported, oldest first.
    static std::vector<std::pair<std::string, std::string>> screenViews;
};
