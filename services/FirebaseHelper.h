#pragma once
// FirebaseHelper: the wrapper of the analytics, remote-configuration and
// push-messaging SDK. So far it holds the user properties, the screen views
// and the song events: until the SDK is bound, SetUser keeps the last value
// of each property, LogScreen the screen views reported, in order, for the
// SDK's current screen, and the song events are kept (LogSong) or written
// to the log at information level (the detailed LogSong), for the wrapper
// to hand over.
#include "data/StageData.h"
#include "services/AnalyticsEvents.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// The song events, sent under their member names.
enum class SongEvent
{
    song_start = 0,
    song_end = 1,
    song_result = 2,
    song_fail = 3,
    song_revive = 4,
    song_suggest_click = 5,
    song_suggest_show = 6,
    song_preview = 7,
    song_preview_click = 8,
    song_impression = 9,
    song_click = 10,
    song_ap = 11,
    continue_impression = 12,
    continue_click = 13,
};

std::string SongEventName(SongEvent event);

class UserData;

class FirebaseHelper
{
public:
    // One song event as sent: its name and parameters by name.
    struct SentEvent
    {
        std::string name;
        std::map<std::string, std::string> parameters;
    };

    // Sets the analytics user property title to value.
    static void SetUser(const std::string& title, const std::string& value);

    // The detailed song event; song none means the current stage (nothing
    // is sent without one). challenge and obstacle are not sent.
    static void LogSong(const std::string& event, int progress, int score, std::int64_t playtime,
                        int noteMidi, int playtimeMidi, const std::string& challenge,
                        const std::string& obstacle, int currency, const std::string& typeCurrency,
                        std::shared_ptr<StageData> song);

    // A song event for song, or for the current stage when song is none
    // (nothing without one): song_id and song_name ("Local_Song" for a
    // player's own song), unlock, level and item_source. Sent also in debug
    // mode, where it is logged as the event name + " - " + the song id.
    static void LogSong(SongEvent event, std::shared_ptr<const StageData> song = nullptr);

    // Reports the current screen (the UI root calls it on every screen and
    // popup change).
    static void LogScreen(const std::string& screentitle, const std::string& screenPopup);

    // The last value set for each property.
    static std::map<std::string, std::string> userProperties;
    // The song events sent, oldest first.
    static std::vector<SentEvent> sentSongEvents;
    // Every screen view reported, oldest first.
    static std::vector<std::pair<std::string, std::string>> screenViews;

    // ---- The analytics operations (FirebaseHelperAnalytics.cpp). Until the
    // SDK is bound they keep each event as the SDK would get it, in
    // sentEvents, for the wrapper to hand over.

    // A parameter as the SDK types it: text, integer or floating point.
    using SdkValue = std::variant<std::string, std::int64_t, double>;
    using SdkParameters = std::vector<std::pair<std::string, SdkValue>>;
    struct SdkEvent
    {
        std::string name;
        SdkParameters parameters;
    };

    // The general event. Nothing while the debug switch is on; an empty name
    // logs the error "eventName IsNullOrEmpty". The name is cut to 32
    // characters and lower-cased; the parameters are typed by ToSdk.
    static void LogEvent(const std::string& eventName, const AnalyticsData& data);
    // The SDK's typing of the game's values: a float as floating point, an
    // integer as a long, a text holding "_" unchanged, any other text with
    // "_" before each inner capital and lower-cased, a bool as "". Keys are
    // lower-cased.
    static SdkParameters ToSdk(const AnalyticsData& data);
    // The ad funnel event for song (the current stage when none; nothing
    // without one), also in debug mode: song_id, song_name, screen, level
    // and type (the placement).
    static void LogAds(AdZorEvent event, const std::string& placementName,
                       std::shared_ptr<const StageData> song = nullptr);
    // The SDK's predefined events.
    static void LogLevelUp(std::int64_t level);
    static void LogEarnVirtualCurrency(std::int64_t value, const std::string& name);
    static void LogSpendVirtualCurrency(std::int64_t value, const std::string& name);
    // The user properties "Stage", "Character" and "Balloon": the favourite
    // of each catalogue that exists. Nothing without a user.
    static void SetUserData(const UserData* user);
    // The SDK's dependencies are available (the open event waits for it).
    static bool IsAvailable();

    static std::vector<SdkEvent> sentEvents;
};
