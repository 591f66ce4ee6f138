#pragma once
// FirebaseHelper: the wrapper of the analytics, remote-configuration and
// push-messaging SDK. So far it holds the user properties, the screen views
// and the song events: until the SDK is bound, SetUser keeps the last value
// of each property, LogScreen the screen views reported, in order, for the
// SDK's current screen, and the song events are kept (LogSong) or written
// to the log at information level (the detailed LogSong), for the wrapper
// to hand over.
#include "data/StageData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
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
};
