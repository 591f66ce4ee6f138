#pragma once
// FirebaseHelper: the wrapper of the analytics, remote-configuration and
// push-messaging SDK. So far it holds the user properties and the song
// events: until the SDK is bound, SetUser keeps the last value of each
// property for the wrapper to hand over, and LogSong writes the event to the
// log at information level.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct StageData;

class FirebaseHelper
{
public:
    // Sets the analytics user property title to value.
    static void SetUser(const std::string& title, const std::string& value);

    // The detailed song event; song none means the current stage (nothing
    // is sent without one). challenge and obstacle are not sent.
    static void LogSong(const std::string& event, int progress, int score, std::int64_t playtime,
                        int noteMidi, int playtimeMidi, const std::string& challenge,
                        const std::string& obstacle, int currency, const std::string& typeCurrency,
                        std::shared_ptr<StageData> song);

    // The last value set for each property.
    static std::map<std::string, std::string> userProperties;
};
