#pragma once
// AnalyticsManager: every analytics event of the game goes through here.
//
// The general send (LogEvent) normalises the name and sends the event to
// both sinks: the engine's built-in analytics (Platform::EngineAnalytics)
// and the analytics SDK (FirebaseHelper::LogEvent). Normalising, in order:
// a name of 32 characters or more is cut to its first 32; a name without
// "_" gets "_" before each inner capital; the name is lower-cased. So
// GameStage is sent as game_stage, Open_FirstTime as open_firsttime.
// While the debug switch is on the general events are not sent; the song
// and ad funnel events (FirebaseHelper::LogSong, LogAds) still go.
//
// The component also logs the opening (after waiting up to 5 s for the SDK),
// the quit and every pause and resume, counts successful ads into the
// profile and reads the install referrer. Every operation that needs a
// profile (or a current stage) does nothing without one.
//
// The parameter sets are built anew on each call, from the profile and the
// current stage, and are empty without them:
//   logBase   testing_ab, session, total_play
//   logUser   testing_ab, session, day, total_play, total_time_play,
//             total_star, stage, total_stage_unlocked, total_coin_earn,
//             total_coin_spend, total_ad_banner, total_ad_interstitial,
//             total_ad_rewarded, total_in_app
//   logStage  testing_ab, stage_id, total_play, total_time_play,
//             total_restart, total_reborn, total_pass, total_complete
// Reading testing_ab and total_stage_unlocked runs the profile's getters,
// with their user-property side effects. Main thread only.
#include "gameplay/GameState.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "services/AdsManager.h"
#include "services/AnalyticsEvents.h"

#include <cstdint>
#include <memory>
#include <string>

struct GameData;
struct ItemData;
struct StageData;

class AnalyticsManager : public Platform::Component
{
public:
    using Value = AnalyticsValue;
    using EventData = AnalyticsData;

    // The last pause came while an ad was on screen (until the resume).
    bool pauseToShowingAds = false;
    static inline AnalyticsManager* instance = nullptr;

    // The general send (see above).
    static void LogEvent(const std::string& eventName, const EventData& eventData = {});
    // The name as the general send sends it.
    static std::string NormaliseEventName(const std::string& eventName);

    // Starts the open routine: after up to 5 s waiting for the SDK, "Open"
    // and "Open_" + from with logUser and from. Nothing without an instance.
    static void LogOpen(const std::string& from);
    // "Loadgame": is_first_time, in_seconds.
    static void LogLoadGame(int seconds);
    // "item_select": logBase, item_id, item_is_unlocked.
    static void LogItem(const ItemData& item);
    // "GameStage": logBase and the state's name.
    static void LogGameStage(GameState state);
    // A failed download: the operation ("DODownloadJson") with the address
    // as shown in analytics (FileExtend::HideUrl) and the error message.
    static void LogDownload(const std::string& action, const std::string& url, const std::string& error);

    // The stage events of a run, about the current stage:
    // Start  "level_start" (level_index, testing_ab), and for stages 0 to 9
    //        "level_<index>_start" with logStage.
    // Fail   at most 2 stars: "level_fail", and "level_<index>_fail_<star>".
    // Complete "level_complete", and "level_<index>_complete".
    // Hardest at most 2 stars and 10 fails or more:
    //        "stage_<star>_star_hardest_<N>", N the highest of 100, 50, 25, 10
    //        reached by the fails.
    // Populated 3 stars and 10 plays or more: "stage_populated_<N>", N by
    //        the plays.
    static void LogStageStart();
    static void LogStageFail();
    static void LogStageComplete();
    static void LogStageHardest();
    static void LogStagePopulated();
    // An event of a first session about a stage of index 9 or less, with
    // that stage's logStage; nothing outside the first session.
    static void LogInFirsTime(const std::string& name, const StageData& data);

    // "Quit" and "Quit_In_" + scene with logUser, scene, placement and
    // game_state; then the coin earn and spend totals.
    static void LogQuit(const std::string& scene, const std::string& placement);
    // "Ad_<type>", "Ad_<type>_<event>" and, on Success, "ad_success".
    static void LogAd(AdType adType, AdEvent adEvent, const std::string& placement,
                      const std::string& itemId);
    // The install referrer: "utm_organic" or "utm_non_organic", the
    // profile's Source, and "utm_info".
    static void LogUtm();
    // "in_app_<event>" and "in_app_<productId>"; a success first counts the
    // purchase into the profile.
    static void LogInApp(const std::string& productId, InAppPurchaseEvent action,
                         const std::string& failureReason);
    static void LogLevelUp();
    // Forwarded to the SDK's predefined events when value is 99999 or less.
    static void LogEarnVirtualCurrency(std::int64_t value, const std::string& name);
    static void LogSpendVirtualCurrency(std::int64_t value, const std::string& name);
    // The event named action with logUser and action.
    void LogAction(const std::string& action);

    // The handler of AdsManager::OnStateChanged: a success counts into the
    // profile's ad totals by type; then LogAd.
    static void OnAdStateChanged(AdType type, AdEvent event, const std::string& placement,
                                 const std::string& itemId);

    static EventData logBase();
    static EventData logUser();
    static EventData logStage();
    static EventData logStage(const StageData& stage);

    static std::string gameState();
    static bool IsFirstTime();
    static bool IsDebugMode();
    // "[AnalyticsManager] " while an instance exists, else "".
    static std::string TAG();

protected:
    void OnCreate() override;
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;
    void OnDestroy() override;

private:
    Platform::Routine DOLogOpen(std::string from, float timeOut);
    void OnDataLoaded(const std::shared_ptr<GameData>& data);

    Platform::EventId loadedSubscription = 0;
    Platform::EventId adSubscription = 0;
};
