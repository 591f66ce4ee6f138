#pragma once
// AppsflyerHelper: the attribution SDK's helper. So far it holds the
// profile snapshot event that the analytics fan-out sends, which does
// nothing until the attribution SDK is bound.
#include <string>

class UserData;

class AppsflyerHelper
{
public:
    // The SDK's rich event eventName (lower-cased) with the profile's
    // counters; nothing without a profile.
    static void LogUser(const std::string& eventName, UserData* user)
    {
        (void)eventName;
        (void)user;
    }
};
