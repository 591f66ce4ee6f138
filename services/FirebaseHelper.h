#pragma once
// FirebaseHelper: the wrapper of the remote services (analytics, remote
// configuration, push messaging), one scene component with a static face.
//
// Status model: Status and DependencyStatus are the instance's (Faulted and
// 7 without one). DoCheckStatus runs the dependency check with a time-out
// and then InitializeFirebase; DoFetchRemoteData fetches the remote
// configuration with a time-out. Fetch results are only reported, never
// kept in Status. Every failure is logged and turned into a status code;
// nothing is retried.
//
// Threads: the services settle their tasks, and raise the messaging events,
// on threads of their own. Status, DependencyStatus, token, firebaseMessage
// and notification are written there and read anywhere, each whole. The
// fetch's status callback runs on the services' thread (or at once, inside
// the call, for an answer known at once) and exactly once: its state is one
// atomic value (pending, delivering, done, timed out). At the time-out only a
// pending fetch becomes timed out and answers TimeOut; a delivery already
// under way is waited out (frame by frame) and is the one answer; a result
// after the time-out is dropped. The routine ends only after the callback
// has returned, so a caller that awaits it may apply on the main thread what
// its callback staged on the services' thread. Anything shown goes through
// the main-thread dispatcher.
//
// Privacy: the messaging token, the values of a push message's data and
// remote values that hold an address never reach the log as they are (an
// address is shown as downloads are, FileExtend::HideUrl). Texts of a
// message that are logged lose their control characters.
//
// The analytics side goes to the remote services' analytics
// (Platform::AnalyticsService) once the SDK is ready: an instance exists and
// the dependencies are available. Until then the general events, the user
// properties, the current screen and the predefined events are dropped; the
// song and ad funnel events go straight to the SDK whatever its state. The
// general events are silenced by the debug switch; the song and ad funnel
// events are not.
#include "data/StageData.h"
#include "platform/scene/Component.h"
#include "platform/services/RemoteServices.h"
#include "services/AnalyticsEvents.h"
#include "services/FirebaseStatus.h"
#include "services/SharedValue.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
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

class FirebaseHelper : public Platform::Component
{
public:
    // The engine runs one scene that is never unloaded, so the object lives
    // as long as the game whatever this says.
    bool dontDestroyOnLoad = true;

    static inline std::string topic = "default";
    // The wait between two polls of the routines, in seconds; none is one frame.
    static inline std::optional<float> waitTime;
    static inline SharedValue<std::string> token;
    static inline std::map<std::string, Platform::ConfigDefault> defaultRemoteConfig;
    static inline SharedValue<std::shared_ptr<const Platform::RemoteMessage>> firebaseMessage;
    static inline SharedValue<std::optional<Platform::MessageNotification>> notification;
    static inline std::atomic<FirebaseHelper*> instance = nullptr;

    // The instance's fields; without one, Faulted and 7, and writes are ignored.
    static FirebaseStatus Status();
    static void SetStatus(FirebaseStatus value);
    static std::int32_t DependencyStatus();
    static void SetDependencyStatus(std::int32_t value);
    static bool isDebugMode();
    // Reachable by carrier data or local network.
    static bool IsConnected();

    // The dependency check with a time-out, then InitializeFirebase.
    Platform::Routine DoCheckStatus(FirebaseStatusCallback status, bool initRemote, float timeOut);
    static void CheckAndFixDependencies(FirebaseStatusCallback status);
    static void InitializeFirebase(FirebaseStatusCallback status, bool initRemote);
    // The fetch with a time-out (see Threads above).
    Platform::Routine DoFetchRemoteData(FirebaseStatusCallback status, int cacheExpirationHours,
                                        float timeOut);
    static void FetchAsync(FirebaseStatusCallback status, int cacheExpirationHours);
    static void FetchRemoteData(FirebaseStatusCallback status, int cacheExpirationHours, float timeOut);

    // Remote values by key. String: "" when missing. Int: the 64-bit value
    // cut to 32 bits (modular), -9999 when missing or not an integer. Float:
    // digits with at most one decimal point and nothing else, -9999
    // otherwise. Array: the value's bytes, none when missing.
    static std::string RemoteGetValueString(const std::string& key);
    static std::int32_t RemoteGetValueInt(const std::string& key);
    static float RemoteGetValueFloat(const std::string& key);
    static std::optional<std::vector<std::uint8_t>> RemoteGetValueArray(const std::string& key);

    static void Subscribe();
    static void Unsubscribe();

    // Logs how a task ended; true only when it completed.
    template <typename T>
    static bool LogTaskCompletion(const Platform::Task<T>& task, const std::string& operation)
    {
        return LogTaskEnd(task.Status(), task.FlattenedFailures(), operation);
    }
    static bool LogTaskEnd(Platform::TaskStatus status, const std::vector<Platform::TaskFailure>& failures,
                           const std::string& operation);

    static void OnTokenReceived(const std::string& received);
    static void OnMessageReceived(std::shared_ptr<const Platform::RemoteMessage> message);

    // Sets the analytics user property title to value when the SDK is
    // ready; userProperties keeps the last value the game set either way.
    static void SetUser(const std::string& title, const std::string& value);

    // The detailed song event; song none means the current stage (nothing
    // is sent without one): song_id, song_name (the stage's own, also for a
    // player's song), unlock, level, item_source, then progress, score,
    // playtime, note_midi, playtime_midi and currency as texts, and
    // type_currency. challenge and obstacle are not sent.
    static void LogSong(const std::string& event, int progress, int score, std::int64_t playtime,
                        int noteMidi, int playtimeMidi, const std::string& challenge,
                        const std::string& obstacle, int currency, const std::string& typeCurrency,
                        std::shared_ptr<StageData> song);

    // A song event for song, or for the current stage when song is none
    // (nothing without one): song_id and song_name ("Local_Song" for a
    // player's own song), unlock, level and item_source. Sent also in debug
    // mode, where it is logged as the event name + " - " + the song id.
    static void LogSong(SongEvent event, std::shared_ptr<const StageData> song = nullptr);

    // Reports the current screen when the SDK is ready and both texts are
    // non-empty (the UI root calls it on every screen and popup change).
    static void LogScreen(const std::string& screentitle, const std::string& screenPopup);

    // The last value the game set for each property (one per name).
    static std::map<std::string, std::string> userProperties;

    // ---- The analytics operations (FirebaseHelperAnalytics.cpp).

    // A parameter as the SDK types it: text, integer or floating point.
    using SdkValue = Platform::AnalyticsValue;
    using SdkParameters = Platform::AnalyticsParameters;

    // The general event. Nothing unless the SDK is ready, nothing while the
    // debug switch is on; an empty name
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
    // The SDK's predefined events (level_up; earn_virtual_currency and
    // spend_virtual_currency with value and virtual_currency_name), when the
    // SDK is ready.
    static void LogLevelUp(std::int64_t level);
    static void LogEarnVirtualCurrency(std::int64_t value, const std::string& name);
    static void LogSpendVirtualCurrency(std::int64_t value, const std::string& name);
    // The user properties "Stage", "Character" and "Balloon": the favourite
    // of each catalogue that exists. Nothing without a user.
    static void SetUserData(const UserData* user);
    // The wrapper's status is Available (the open event waits for it).
    static bool IsAvailable();
    // The SDK takes analytics: an instance exists and the dependencies are
    // available.
    static bool IsReady();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    // One event to the SDK; its failures are logged here.
    static void SendToSdk(const std::string& name, const SdkParameters& parameters);

    std::atomic<std::int32_t> dependencyStatus = 7;
    std::atomic<FirebaseStatus> status = FirebaseStatus::UnAvailable;
};
