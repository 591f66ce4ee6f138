#pragma once
// FirebaseHelper: the wrapper of the analytics, remote-configuration and
// push-messaging SDK. So far it holds the user properties: until the SDK is
// bound, SetUser keeps the last value of each property for the wrapper to
// hand over.
#include <map>
#include <string>

class FirebaseHelper
{
public:
    // Sets the analytics user property title to value.
    static void SetUser(const std::string& title, const std::string& value);

    // The last value set for each property.
    static std::map<std::string, std::string> userProperties;
};
