/*
 * Builds the game's analytics events from the profile and the current stage and hands them to the
 * analytics sinks. Most Log methods collect a parameter map with logBase, logUser or logStage, add
 * their own keys and pass it to LogEvent, which normalises the name and sends to both sinks.
 * Currency, level-up and user-data calls go straight to the helper classes instead. The
 * component's callbacks drive the automatic part: data loading starts the open routine, ad state
 * changes update the profile's counters, and pause, resume and quit all end in LogQuit.
 */
#include "services/AnalyticsManager.h"

#include "data/DataManager.h"
#include "data/ItemData.h"
#include "data/StageData.h"
#include "data/UserData.h"
#include "foundation/DebugMode.h"
#include "gameplay/GameStateManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Time.h"
#include "platform/services/Services.h"
#include "services/AppsflyerHelper.h"
#include "services/FirebaseHelper.h"
#include "services/ReferrerHelper.h"

#include <array>
#include <chrono>

namespace
{

// Applied to the name before "_" is inserted, so it limits the input of the split and not the
// final length.
constexpr std::size_t MaxNameLength = 32;
// The highest stage index with events of its own.
constexpr std::int32_t LastNamedStage = 9;
constexpr std::int64_t MaxCurrencyValue = 99999;

// Makes the argument a std::int64_t, so that AnalyticsValue takes its integer alternative without
// having to choose between bool, integer and double for other integer types.
std::int64_t Whole(std::int64_t value)
{
    return value;
}

// The highest of 100, 50, 25 and 10 that count reached; 0 below 10.
int Milestone(std::int32_t count)
{
    // Must stay in descending order, since the first step reached is returned: 60 passes over 100
    // and gives 50. In ascending order each count from 10 up would give 10.
    static constexpr std::array<int, 4> steps = {100, 50, 25, 10};
    for (const int step : steps)
    {
        if (count >= step)
        {
            return step;
        }
    }
    return 0;
}

// The level events' own parameters.
AnalyticsData LevelData(UserData& user, const StageData& stage)
{
    return {{"level_index", Whole(stage.index)}, {"testing_ab", user.ABTesting()}};
}

} // namespace

std::string AnalyticsManager::NormaliseEventName(const std::string& eventName)
{
    std::string name = eventName.size() >= MaxNameLength ? eventName.substr(0, MaxNameLength) : eventName;
    // Looks at the cut name, so a "_" beyond the first 32 characters does not count. One "_"
    // anywhere in the rest turns splitting off: Quit_In_GameOver becomes quit_in_gameover. A
    // 32-character name with three inner capitals and no "_" grows to 35.
    if (name.find('_') == std::string::npos)
    {
        name = SplitInnerCapitals(name);
    }
    return ToLowerAscii(name);
}

void AnalyticsManager::LogEvent(const std::string& eventName, const EventData& eventData)
{
    // Checked before the debug switch, so an empty name is reported in debug mode as well.
    if (eventName.empty())
    {
        Platform::Log::Warning("eventName IsNullOrEmpty");
        return;
    }
    // Normalised once, so both sinks receive the same name.
    const std::string name = NormaliseEventName(eventName);
    if (IsDebugMode())
    {
        return;
    }
    Platform::Services::engineAnalytics()->CustomEvent(name, eventData);
    FirebaseHelper::LogEvent(name, eventData);
}

AnalyticsManager::EventData AnalyticsManager::logBase()
{
    UserData* user = DataManager::UserData();
    if (user == nullptr)
    {
        return {};
    }
    return {{"testing_ab", user->ABTesting()},
            {"session", Whole(user->Session())},
            {"total_play", Whole(user->TotalPlay())}};
}

AnalyticsManager::EventData AnalyticsManager::logUser()
{
    UserData* user = DataManager::UserData();
    if (user == nullptr)
    {
        return {};
    }
    const auto sinceFirst = std::chrono::system_clock::now() - user->FistTimeOpen();
    // Whole 24-hour periods since the first opening, not calendar days: 47 hours give 1. The count
    // is negative if the clock now stands a day or more before the stored time.
    const auto days = std::chrono::duration_cast<std::chrono::hours>(sinceFirst).count() / 24;
    const auto stages = DataManager::StageDatas();
    return {{"testing_ab", user->ABTesting()},
            {"session", Whole(user->Session())},
            {"day", Whole(days)},
            {"total_play", Whole(user->TotalPlay())},
            {"total_time_play", Whole(user->TotalTimePlay())},
            {"total_star", Whole(user->totalStar())},
            {"stage", stages != nullptr ? stages->favoriteId() : std::string()},
            {"total_stage_unlocked", Whole(user->TotalStageUnlocked())},
            {"total_coin_earn", Whole(user->totalCoinEarn)},
            {"total_coin_spend", Whole(user->totalCoinSpend)},
            {"total_ad_banner", Whole(user->TotalAdBanner())},
            {"total_ad_interstitial", Whole(user->TotalAdInterstitial())},
            {"total_ad_rewarded", Whole(user->TotalAdRewarded())},
            {"total_in_app", Whole(user->TotalPurchased())}};
}

AnalyticsManager::EventData AnalyticsManager::logStage()
{
    // Without a current stage the result is an empty map, which callers can still send or extend.
    const auto stage = DataManager::CurrentStage();
    return stage != nullptr ? logStage(*stage) : EventData{};
}

AnalyticsManager::EventData AnalyticsManager::logStage(const StageData& stage)
{
    // The stage alone is not enough: testing_ab comes from the profile, so without one the whole
    // set is empty.
    UserData* user = DataManager::UserData();
    if (user == nullptr)
    {
        return {};
    }
    return {{"testing_ab", user->ABTesting()},
            {"stage_id", stage.id},
            {"total_play", Whole(stage.totalPlay)},
            {"total_time_play", Whole(stage.totalTimePlay)},
            {"total_restart", Whole(stage.totalRestart)},
            {"total_reborn", Whole(stage.totalReborn)},
            {"total_pass", Whole(stage.totalPass)},
            {"total_complete", Whole(stage.totalComplete)}};
}

std::string AnalyticsManager::gameState()
{
    return GameStateName(GameStateManager::CurrentState());
}

bool AnalyticsManager::IsFirstTime()
{
    return DataManager::IsFirstTime;
}

bool AnalyticsManager::IsDebugMode()
{
    return DebugMode::IsDebugMode();
}

std::string AnalyticsManager::TAG()
{
    return instance != nullptr ? "[AnalyticsManager] " : "";
}

void AnalyticsManager::LogOpen(const std::string& from)
{
    if (instance != nullptr)
    {
        instance->StartRoutine(instance->DOLogOpen(from, 5.0f));
    }
}

// The name is taken by value because the routine outlives the call that starts it. A reference to
// the caller's temporary string would dangle after the first wait.
Platform::Routine AnalyticsManager::DOLogOpen(std::string from, float timeOut)
{
    co_await Platform::EndOfFrame();
    if (DataManager::UserData() == nullptr)
    {
        co_return;
    }
    float waited = 0.0f;
    // Ends as soon as the SDK is available or the summed frame times reach timeOut. The events
    // below are sent in either case, so a missing SDK delays them but does not cancel them.
    while (waited < timeOut && !FirebaseHelper::IsAvailable())
    {
        co_await Platform::NextFrame();
        waited += Platform::Time::frameTime();
    }
    // Comes before the user calls below because it may set the profile's source, and SetUserData
    // and LogUser are given that profile.
    LogUtm();
    EventData data = logUser();
    data["from"] = from;
    LogEvent("Open", data);
    LogEvent("Open_" + from, data);
    UserData* user = DataManager::UserData();
    FirebaseHelper::SetUserData(user);
    AppsflyerHelper::LogUser("Open_" + from, user);
}

void AnalyticsManager::LogLoadGame(int seconds)
{
    LogEvent("Loadgame", {{"is_first_time", IsFirstTime()}, {"in_seconds", Whole(seconds)}});
}

void AnalyticsManager::LogItem(const ItemData& item)
{
    // Without a profile logBase is empty, and the event still goes out with the two item keys
    // alone.
    EventData data = logBase();
    data["item_id"] = item.id;
    data["item_is_unlocked"] = item.isUnlocked;
    LogEvent("item_select", data);
}

void AnalyticsManager::LogGameStage(GameState state)
{
    // As in LogItem, a missing profile leaves only the state in the event.
    EventData data = logBase();
    data["state"] = GameStateName(state);
    LogEvent("GameStage", data);
}

void AnalyticsManager::LogDownload(const std::string& action, const std::string& url,
                                   const std::string& error)
{
    LogEvent(action, {{"url", url}, {"error", error}});
}

void AnalyticsManager::LogStageStart()
{
    UserData* user = DataManager::UserData();
    const auto stage = DataManager::CurrentStage();
    if (user == nullptr || stage == nullptr)
    {
        return;
    }
    LogEvent("level_start", LevelData(*user, *stage));
    // Stages up to index 9 get a second event with the index in its name: stage 3 sends
    // level_start and level_3_start. The general event carries LevelData, the named one the fuller
    // logStage set. The fail and complete events follow the same pattern.
    if (stage->index <= LastNamedStage)
    {
        LogEvent("level_" + std::to_string(stage->index) + "_start", logStage(*stage));
    }
}

void AnalyticsManager::LogStageFail()
{
    UserData* user = DataManager::UserData();
    const auto stage = DataManager::CurrentStage();
    // A stage that already holds three stars sends no fail event.
    if (user == nullptr || stage == nullptr || stage->star > 2)
    {
        return;
    }
    LogEvent("level_fail", LevelData(*user, *stage));
    if (stage->index <= LastNamedStage)
    {
        // The star count ends the name: stage 4 with 1 star sends level_4_fail_1.
        LogEvent("level_" + std::to_string(stage->index) + "_fail_" + std::to_string(stage->star),
                 logStage(*stage));
    }
}

void AnalyticsManager::LogStageComplete()
{
    UserData* user = DataManager::UserData();
    const auto stage = DataManager::CurrentStage();
    if (user == nullptr || stage == nullptr)
    {
        return;
    }
    LogEvent("level_complete", LevelData(*user, *stage));
    if (stage->index <= LastNamedStage)
    {
        LogEvent("level_" + std::to_string(stage->index) + "_complete", logStage(*stage));
    }
}

void AnalyticsManager::LogStageHardest()
{
    const auto stage = DataManager::CurrentStage();
    if (DataManager::UserData() == nullptr || stage == nullptr || stage->star > 2)
    {
        return;
    }
    // Gives the highest step reached, not a step just crossed, so each call with 25 to 49 fails
    // sends the same name. With 2 stars and 30 fails that is stage_2_star_hardest_25.
    const int n = Milestone(stage->totalFail);
    if (n > 0)
    {
        LogEvent("stage_" + std::to_string(stage->star) + "_star_hardest_" + std::to_string(n),
                 logStage(*stage));
    }
}

void AnalyticsManager::LogStagePopulated()
{
    const auto stage = DataManager::CurrentStage();
    // The star test is the opposite of the one in LogStageHardest, so for a given star count at
    // most one of the two sends.
    if (DataManager::UserData() == nullptr || stage == nullptr || stage->star < 3)
    {
        return;
    }
    // Reads count, not the totalPlay field that logStage reports: a count of 120 gives
    // stage_populated_100.
    const int n = Milestone(stage->count);
    if (n > 0)
    {
        LogEvent("stage_populated_" + std::to_string(n), logStage(*stage));
    }
}

void AnalyticsManager::LogInFirsTime(const std::string& name, const StageData& data)
{
    if (IsFirstTime() && data.index <= LastNamedStage)
    {
        LogEvent(name, logStage(data));
    }
}

void AnalyticsManager::LogQuit(const std::string& scene, const std::string& placement)
{
    UserData* user = DataManager::UserData();
    if (user == nullptr)
    {
        return;
    }
    // One map serves both events below, so they differ in name only.
    EventData data = logUser();
    data["scene"] = scene;
    data["placement"] = placement;
    data["game_state"] = gameState();
    LogEvent("Quit", data);
    // The prefix takes 8 characters, so the 32-character cut leaves at most the first 24 of scene
    // in the name. The scene parameter keeps the full text.
    LogEvent("Quit_In_" + scene, data);
    // These are the profile's totals, not the change since the last call, so each pause, resume
    // and quit sends them again. They do not pass through LogEvent, so its debug check does not
    // hold them back.
    LogEarnVirtualCurrency(user->totalCoinEarn, "coin");
    LogSpendVirtualCurrency(user->totalCoinSpend, "coin");
}

void AnalyticsManager::OnAdStateChanged(AdType type, AdEvent event, const std::string& placement,
                                        const std::string& itemId)
{
    UserData* user = DataManager::UserData();
    // Other ad events change no counter and are only logged. Without a profile nothing is counted,
    // and LogAd returns early too.
    if (event == AdEvent::Success && user != nullptr)
    {
        switch (type)
        {
        case AdType::Interstitial:
            user->SetTotalAdInterstitial(user->TotalAdInterstitial() + 1);
            break;
        case AdType::VideoReward:
            user->SetTotalAdRewarded(user->TotalAdRewarded() + 1);
            break;
        case AdType::Banner:
            user->SetTotalAdBanner(user->TotalAdBanner() + 1);
            break;
        }
    }
    LogAd(type, event, placement, itemId);
}

void AnalyticsManager::LogAd(AdType adType, AdEvent adEvent, const std::string& placement,
                             const std::string& itemId)
{
    UserData* user = DataManager::UserData();
    if (user == nullptr)
    {
        return;
    }
    EventData data = {
        {"testing_ab", user->ABTesting()}, {"action", AdEventName(adEvent)}, {"placement", placement}};
    // Without an item both keys are left out instead of being sent empty. With placement "shop"
    // and item "skin1", placement_id is "shop_skin1".
    if (!itemId.empty())
    {
        data["item_id"] = itemId;
        data["placement_id"] = placement + "_" + itemId;
    }
    const std::string type = AdTypeName(adType);
    LogEvent("Ad_" + type, data);
    LogEvent("Ad_" + type + "_" + AdEventName(adEvent), data);
    // A success therefore sends three events with the same data, the last one independent of the
    // ad type.
    if (adEvent == AdEvent::Success)
    {
        LogEvent("ad_success", data);
    }
}

void AnalyticsManager::LogUtm()
{
    const auto utm = ReferrerHelper::GetJson();
    if (!utm || utm->utmMedium.empty())
    {
        return;
    }
    // A case-sensitive search anywhere in the medium: "organic_search" counts as organic,
    // "Organic" does not.
    LogEvent(utm->utmMedium.find("organic") != std::string::npos ? "utm_organic" : "utm_non_organic");
    // Only storing the source needs a profile; the two events are sent without one.
    if (UserData* user = DataManager::UserData())
    {
        user->SetSource(utm->utmMedium);
    }
    LogEvent("utm_info", {{"source", utm->utmSource},
                          {"medium", utm->utmMedium},
                          {"content", utm->utmContent},
                          {"term", utm->utmTerm},
                          {"campaign", utm->utmCampaign}});
}

void AnalyticsManager::LogInApp(const std::string& productId, InAppPurchaseEvent action,
                                const std::string& failureReason)
{
    UserData* user = DataManager::UserData();
    if (user == nullptr)
    {
        return;
    }
    // Counted before the parameters are built, so total_purchased includes this purchase: with 2
    // before, the event reports 3.
    if (action == InAppPurchaseEvent::Succeeded)
    {
        user->SetTotalPurchased(user->TotalPurchased() + 1);
    }
    EventData data = {{"testing_ab", user->ABTesting()},
                      {"session", Whole(user->Session())},
                      {"total_level", Whole(user->level)},
                      {"total_play", Whole(user->TotalPlay())},
                      {"total_timePlay", Whole(user->TotalTimePlay())},
                      {"total_purchased", Whole(user->TotalPurchased())},
                      {"product_id", productId}};
    if (!failureReason.empty())
    {
        data["failure"] = failureReason;
    }
    LogEvent("in_app_" + InAppPurchaseEventName(action), data);
    // After the 7-character prefix at most 25 characters of the product id stay in the name, so
    // longer ids that share those 25 share an event. The product_id parameter tells them apart.
    LogEvent("in_app_" + productId, data);
}

void AnalyticsManager::LogLevelUp()
{
    if (UserData* user = DataManager::UserData())
    {
        FirebaseHelper::LogLevelUp(user->level);
    }
}

void AnalyticsManager::LogEarnVirtualCurrency(std::int64_t value, const std::string& name)
{
    // A larger value is dropped, not clamped: 99999 is sent, 100000 is not.
    // LogSpendVirtualCurrency has the same limit.
    if (value <= MaxCurrencyValue)
    {
        FirebaseHelper::LogEarnVirtualCurrency(value, name);
    }
}

void AnalyticsManager::LogSpendVirtualCurrency(std::int64_t value, const std::string& name)
{
    if (value <= MaxCurrencyValue)
    {
        FirebaseHelper::LogSpendVirtualCurrency(value, name);
    }
}

void AnalyticsManager::LogAction(const std::string& action)
{
    // The action is both the event's name and a parameter, so its original spelling survives
    // normalising. An empty action ends in LogEvent's warning.
    EventData data = logUser();
    data["action"] = action;
    LogEvent(action, data);
}

void AnalyticsManager::OnCreate()
{
    instance = this;
    // The lambda holds this component's pointer, so OnDestroy must remove the subscription by the
    // id kept here. The ad handler is static and needs no instance.
    loadedSubscription =
        DataManager::OnLoaded.Add([this](const std::shared_ptr<GameData>& data) { OnDataLoaded(data); });
    adSubscription = AdsManager::OnStateChanged.Add(&AnalyticsManager::OnAdStateChanged);
}

void AnalyticsManager::OnDataLoaded(const std::shared_ptr<GameData>& /*data*/)
{
    if (IsFirstTime())
    {
        // Only starts the routine: its events follow after the waits in DOLogOpen, while the
        // LogUser call below is made at once. LogOpen needs the instance that OnCreate sets.
        LogOpen("FirstTime");
        AppsflyerHelper::LogUser("FirstTime", DataManager::UserData());
    }
}

void AnalyticsManager::OnAppQuit()
{
    UserData* user = DataManager::UserData();
    if (user == nullptr)
    {
        return;
    }
    FirebaseHelper::SetUserData(user);
    const std::string n = std::to_string(user->TotalStageUnlocked());
    if (IsFirstTime())
    {
        // With 7 stages unlocked the scene is is_first_time_lv_7, and the second quit event is
        // sent as quit_in_is_first_time_lv_7. A later session uses level_7 instead.
        LogQuit("is_first_time_lv_" + n, gameState());
        LogEvent("quit_first_time", logUser());
    }
    else
    {
        LogQuit("level_" + n, gameState());
    }
    AppsflyerHelper::LogUser("Quit", user);
}

void AnalyticsManager::OnAppPause(bool paused)
{
    UserData* user = DataManager::UserData();
    if (user == nullptr)
    {
        return;
    }
    const bool first = IsFirstTime();
    const std::string n = std::to_string(user->TotalStageUnlocked());
    // Both scene names are built before the branches because pause and resume use the same ones,
    // the resume with "not_" in front.
    const std::string levelScene = (first ? "is_first_time_lv_" : "level_") + n;
    const std::string adScene = (first ? "is_first_time_" : "") + AdTypeName(AdsManager::currentType);
    if (paused)
    {
        FirebaseHelper::SetUserData(user);
        if (AdsManager::currentEvent == AdEvent::Show)
        {
            // Remembers the reason for the pause, since the ad's current event may have changed by
            // the time of the resume.
            pauseToShowingAds = true;
            LogQuit(adScene, AdsManager::currentPlacement);
        }
        else
        {
            LogQuit(levelScene, gameState());
        }
        AppsflyerHelper::LogUser("UserData", user);
        return;
    }
    // A resume is logged through LogQuit too, so it also sends "Quit"; only the "not_" scene, such
    // as not_level_7, tells it from a pause.
    if (pauseToShowingAds)
    {
        // Cleared here so that the next resume is not taken for the end of an ad, unless its own
        // pause sets the flag again.
        pauseToShowingAds = false;
        LogQuit("not_" + adScene, AdsManager::currentPlacement);
    }
    else
    {
        LogQuit("not_" + levelScene, gameState());
    }
}

void AnalyticsManager::OnDestroy()
{
    DataManager::OnLoaded.Remove(loadedSubscription);
    AdsManager::OnStateChanged.Remove(adSubscription);
    // If another component has since made itself the instance, its pointer must stay.
    if (instance == this)
    {
        instance = nullptr;
    }
}
