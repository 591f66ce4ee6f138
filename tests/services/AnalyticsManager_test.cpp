/*
 * Drives the game's analytics loggers and checks the name, order and parameters of what reaches
 * two recorders: the engine's own sink in services.analytics and the remote SDK in
 * remote.analytics. Tests call the static loggers directly, raise the ads and load callbacks, or
 * pause and quit the engine, then read the recorded events back. The profile, the stage catalogue,
 * the ads state, the debug switch and the referrer are static, so the fixture sets them before the
 * scene loads and puts them back after each test. Most checks compare whole ordered lists, so an
 * extra, missing or reordered event fails them, and a recorder has to be cleared before the next
 * group is counted.
 */
#include "data/DataManager.h"
#include "data/GameData.h"
#include "data/StageDatas.h"
#include "foundation/DebugMode.h"
#include "gameplay/GameStateManager.h"
#include "platform/io/DataFolder.h"
#include "services/AnalyticsManager.h"
#include "services/FirebaseHelper.h"
#include "services/ReferrerHelper.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeAdsAndGames.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using Value = AnalyticsValue;

namespace
{

// A scene with the analytics component, a game state manager and the
// remote-services wrapper whose SDK is ready, a profile in its second
// session and a catalogue whose current stage is stage index 3.
class AnalyticsTest : public TestSupport::EngineFixture
{
protected:
    // Order matters here. The profile must exist before UserData() is written to, and the profile
    // and catalogue are both in place before engine.Load() starts the components that use them.
    // The dependency status is set last, once the helper component has been loaded.
    void SetUp() override
    {
        // Set ahead of the profile, so that the data folder already points at the temporary
        // directory when any data is created.
        Platform::DataFolder::SetPath(folder.Path());
        DataManager::gameData = std::make_shared<GameData>();
        DataManager::IsFirstTime = false;
        DataManager::UserData()->SetABTesting("B");
        DataManager::UserData()->SetSession(2);
        auto catalogue = std::make_shared<StageDatas>();
        for (int i = 0; i < 5; ++i)
        {
            auto item = std::make_shared<StageData>();
            item->id = "stage" + std::to_string(i);
            item->name = "Song " + std::to_string(i);
            item->index = i;
            // Stages 0 and 1 are unlocked and 2 to 4 are locked, so the current stage chosen below
            // is a locked one.
            item->isUnlocked = i < 2;
            catalogue->list.push_back(item);
        }
        // The fixture keeps the very object the catalogue holds. Tests change its index, star or
        // count through this pointer and expect the loggers to see the new values without another
        // SetCurrent call.
        stage = catalogue->list[3];
        catalogue->SetCurrent(stage);
        DataManager::SetStageDatas(catalogue);
        ReferrerHelper::utmInfo.reset();
        auto& root = scene().CreateObject("Analytics");
        root.AddComponent<GameStateManager>();
        analytics = root.AddComponent<AnalyticsManager>();
        root.AddComponent<FirebaseHelper>();
        engine.Load();
        // Status 0 is the ready state. A later test sets 3 to shut the SDK off again.
        FirebaseHelper::SetDependencyStatus(0);
    }

    // Undoes the static state by hand, because GoogleTest builds a new fixture object for each
    // test but statics live on in the process. A leftover debug switch, for instance, would
    // silence general events in whichever test runs next.
    void TearDown() override
    {
        DebugMode::SetIsDebugMode(false);
        DataManager::SetStageDatas(nullptr);
        DataManager::gameData = nullptr;
        DataManager::IsFirstTime = false;
        ReferrerHelper::utmInfo.reset();
        AdsManager::ResetStatics();
        // Runs before the folder member is destroyed, so the path is dropped while its directory
        // still exists.
        Platform::DataFolder::SetPath({});
    }

    std::vector<std::string> Sent() const { return services.analytics->Names(); }
    // The parameter names of the first event of this name.
    std::set<std::string> Keys(const std::string& name) const
    {
        // The search stops at the first match, so a second event of the same name is not looked
        // at; callers clear the recorder when they need a later one. An event that was not sent
        // gives an empty set, which fails against any non-empty expectation. Values are dropped
        // here and are checked separately with Has().
        for (const auto& sent : services.analytics->Events())
        {
            if (sent.name == name)
            {
                std::set<std::string> keys;
                for (const auto& [key, value] : sent.parameters)
                {
                    keys.insert(key);
                }
                return keys;
            }
        }
        return {};
    }
    std::vector<std::string> SdkNames() const { return remote.analytics->EventNames(); }

    TestSupport::TempFolder folder;
    // The two recorders are separate: this one holds what the engine's sink received, the next one
    // what the SDK received. Clearing one leaves the other as it was.
    TestSupport::FakeAdsAndGames services;
    TestSupport::FakeServices remote;
    std::shared_ptr<StageData> stage;
    // Not owned by the fixture; it comes from AddComponent in SetUp and is needed for the few
    // members that are not static.
    AnalyticsManager* analytics = nullptr;
};

// The set expected on quit, action, open and first-time quit events. Those events add their own
// names to it through With(), so a new user parameter has to be added here once rather than in
// each test.
const std::set<std::string> UserKeys = {"testing_ab",
                                        "session",
                                        "day",
                                        "total_play",
                                        "total_time_play",
                                        "total_star",
                                        "stage",
                                        "total_stage_unlocked",
                                        "total_coin_earn",
                                        "total_coin_spend",
                                        "total_ad_banner",
                                        "total_ad_interstitial",
                                        "total_ad_rewarded",
                                        "total_in_app"};
// Expected on the stage-named start event and on the first-time stage events. The plain
// "level_start" carries only level_index and testing_ab.
const std::set<std::string> StageKeys = {"testing_ab",    "stage_id",     "total_play", "total_time_play",
                                         "total_restart", "total_reborn", "total_pass", "total_complete"};

// Takes the set by value, so the shared constants stay unchanged. With(UserKeys, {"from"}) returns
// the 14 user names plus one, 15 in all; a name already present is absorbed by the set.
std::set<std::string> With(std::set<std::string> keys, std::initializer_list<const char*> more)
{
    for (const char* key : more)
    {
        keys.insert(key);
    }
    return keys;
}

} // namespace

TEST(AnalyticsNames, AreCutThenSplitAtInnerCapitalsThenLowerCased)
{
    // Three rules meet in this table. Without an underscore in the name, each capital after the
    // first letter gets one in front, so "DODownloadJson" becomes "d_o_download_json". A name that
    // already has an underscore is only lower-cased, so "Open_FirstTime" gives "open_firsttime".
    // The cut comes first: the longest entry is reduced to "DoFetchRemoteDataWithAVeryLongNa", 32
    // characters, and its 8 inner capitals then bring the result to 40.
    const struct
    {
        const char* given;
        const char* sent;
    } cases[] = {
        {"GameStage", "game_stage"},
        {"Loadgame", "loadgame"},
        {"Open_FirstTime", "open_firsttime"},
        {"ShareScreenshot", "share_screenshot"},
        {"Quit_In_level_3", "quit_in_level_3"},
        {"DODownloadJson", "d_o_download_json"},
        {"Ad_VideoReward_Success", "ad_videoreward_success"},
        {"a_bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", "a_bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"},
        // Cut to 32 before the underscores go in, so the result is longer.
        {"DoFetchRemoteDataWithAVeryLongNameAbcdef", "do_fetch_remote_data_with_a_very_long_na"},
        {"Volume", "volume"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(AnalyticsManager::NormaliseEventName(c.given), c.sent) << c.given;
    }
}

TEST(AnalyticsSdkTyping, BoolsGoAsEmptyTextIntegersAsLongsAndTextsSplitWithoutUnderscores)
{
    // Text values follow a slightly different rule from event names: "WaitGameOver" is split and
    // lower-cased, but "Open_FirstTime" keeps its capitals because it contains an underscore. Keys
    // are lower-cased, and numbers keep their type and value.
    const auto typed = FirebaseHelper::ToSdk({{"Flag", true},
                                              {"count", std::int64_t{7}},
                                              {"ratio", 0.5},
                                              {"group", std::string("A")},
                                              {"state", std::string("WaitGameOver")},
                                              {"from", std::string("Open_FirstTime")}});
    // The order is fixed by the keys as given, before lower-casing. "Flag" sorts ahead of "count"
    // because of its capital; sorted afterwards, "flag" would land between "count" and "from".
    const std::vector<std::pair<std::string, FirebaseHelper::SdkValue>> expected = {
        // In key order, capitals first.
        {"flag", std::string()},
        {"count", std::int64_t{7}},
        {"from", std::string("Open_FirstTime")},
        {"group", std::string("a")},
        {"ratio", 0.5},
        {"state", std::string("wait_game_over")},
    };
    EXPECT_EQ(typed, expected);
}

TEST_F(AnalyticsTest, EveryEventGoesToBothSinksUnderItsNameWithItsParameters)
{
    // The stage is passed through its item base type, so the "item" row shows the event for a
    // general item rather than a stage event.
    const ItemData& item = *stage;
    // Each row holds a deferred call, the full list of events it must produce, and the parameter
    // names of the first of them. The last two rows show optional parameters: with an item, an ad
    // event carries item_id and placement_id; with empty texts both are left out, while placement
    // stays.
    const struct
    {
        const char* name;
        std::function<void()> send;
        std::vector<std::string> events;
        std::set<std::string> keys;
    } cases[] = {
        {"load", [] { AnalyticsManager::LogLoadGame(4); }, {"loadgame"}, {"is_first_time", "in_seconds"}},
        {"item",
         [&] { AnalyticsManager::LogItem(item); },
         {"item_select"},
         {"testing_ab", "session", "total_play", "item_id", "item_is_unlocked"}},
        {"state",
         [] { AnalyticsManager::LogGameStage(GameState::Play); },
         {"game_stage"},
         {"testing_ab", "session", "total_play", "state"}},
        {"start",
         [] { AnalyticsManager::LogStageStart(); },
         {"level_start", "level_3_start"},
         {"level_index", "testing_ab"}},
        {"fail",
         [] { AnalyticsManager::LogStageFail(); },
         {"level_fail", "level_3_fail_0"},
         {"level_index", "testing_ab"}},
        {"complete",
         [] { AnalyticsManager::LogStageComplete(); },
         {"level_complete", "level_3_complete"},
         {"level_index", "testing_ab"}},
        {"download",
         [] { AnalyticsManager::LogDownload("DODownloadJson", "/a/b/c", "bad"); },
         {"d_o_download_json"},
         {"url", "error"}},
        {"quit",
         [] { AnalyticsManager::LogQuit("level_2", "Idle"); },
         {"quit", "quit_in_level_2"},
         With(UserKeys, {"scene", "placement", "game_state"})},
        {"action", [&] { analytics->LogAction("RateUs"); }, {"rate_us"}, With(UserKeys, {"action"})},
        {"in app",
         [] { AnalyticsManager::LogInApp("coins_100", InAppPurchaseEvent::Failed, "cancelled"); },
         {"in_app_failed", "in_app_coins_100"},
         {"testing_ab", "session", "total_level", "total_play", "total_timePlay", "total_purchased",
          "product_id", "failure"}},
        {"ad",
         [] { AnalyticsManager::LogAd(AdType::Interstitial, AdEvent::Show, "GameOverScreen", "on_result"); },
         {"ad_interstitial", "ad_interstitial_show"},
         {"testing_ab", "action", "placement", "item_id", "placement_id"}},
        {"ad without item",
         [] { AnalyticsManager::LogAd(AdType::VideoReward, AdEvent::Load, "", ""); },
         {"ad_videoreward", "ad_videoreward_load"},
         {"testing_ab", "action", "placement"}},
    };
    for (const auto& c : cases)
    {
        // Without this, events from earlier rows would stay in the list and the exact comparison
        // below would fail from the second row on.
        services.analytics->Clear();
        remote.analytics->Clear();
        c.send();
        EXPECT_EQ(Sent(), c.events) << c.name;
        EXPECT_EQ(Keys(c.events.front()), c.keys) << c.name;
        // The SDK can receive additional coin events that the engine's sink does not get, so names
        // containing "virtual_currency" are removed before the lists are compared. The quit test
        // checks those events by themselves.
        std::vector<std::string> sdk = SdkNames();
        sdk.erase(std::remove_if(sdk.begin(), sdk.end(),
                                 [](const std::string& n)
                                 { return n.find("virtual_currency") != std::string::npos; }),
                  sdk.end());
        EXPECT_EQ(sdk, c.events) << c.name << ": the SDK gets the same events";
    }
    // The level events of a stage beyond index 9 have no stage-named form.
    stage->index = 10;
    // With index 10 the list must hold the general event alone, whereas index 3 in the table also
    // gave "level_3_start".
    services.analytics->Clear();
    AnalyticsManager::LogStageStart();
    EXPECT_EQ(Sent(), std::vector<std::string>{"level_start"});
    // The stage-named event carries the stage's set.
    stage->index = 3;
    services.analytics->Clear();
    AnalyticsManager::LogStageStart();
    EXPECT_EQ(Keys("level_3_start"), StageKeys);
}

TEST_F(AnalyticsTest, HardestAndPopulatedCountInMilestones)
{
    // Both loggers run for every row, so a row also proves that the other one stays silent. The
    // populated event needs 3 stars and the hardest event fewer than 3. A total is brought down to
    // the highest milestone it has reached: 130 plays report 100 and 60 fails report 50, while 9
    // of either is below the first milestone and sends nothing.
    const struct
    {
        int star;
        int count;
        int fails;
        std::vector<std::string> events;
    } cases[] = {
        {3, 9, 0, {}},
        {3, 25, 0, {"stage_populated_25"}},
        {3, 130, 0, {"stage_populated_100"}},
        {2, 30, 0, {}},
        {2, 0, 9, {}},
        {2, 0, 10, {"stage_2_star_hardest_10"}},
        {1, 0, 60, {"stage_1_star_hardest_50"}},
        {3, 0, 60, {}},
    };
    for (const auto& c : cases)
    {
        services.analytics->Clear();
        stage->star = c.star;
        stage->count = c.count;
        stage->totalFail = c.fails;
        AnalyticsManager::LogStagePopulated();
        AnalyticsManager::LogStageHardest();
        EXPECT_EQ(Sent(), c.events) << c.star << " stars, " << c.count << " plays, " << c.fails << " fails";
    }
}

TEST_F(AnalyticsTest, QuitPauseAndResumeNameTheFirstSessionAndTheAdOnScreen)
{
    // Read from the profile rather than written as a number, so the expected names follow however
    // the profile counts its unlocked stages.
    const std::string n = std::to_string(DataManager::UserData()->TotalStageUnlocked());
    // Each row expects four events: two from the pause and two from the resume, whose name has
    // "not_" inserted. The cut shows in the last row: "quit_in_is_first_time_videoreward" has 33
    // characters and loses one, and the form with "not_" has 37 and loses five.
    const struct
    {
        const char* name;
        bool firstTime;
        bool adOnScreen;
        std::vector<std::string> events;
    } cases[] = {
        {"later session", false, false, {"quit", "quit_in_level_" + n, "quit", "quit_in_not_level_" + n}},
        {"first session",
         true,
         false,
         {"quit", "quit_in_is_first_time_lv_" + n, "quit", "quit_in_not_is_first_time_lv_" + n}},
        {"ad on screen", false, true, {"quit", "quit_in_videoreward", "quit", "quit_in_not_videoreward"}},
        {"ad on screen, first session",
         true,
         true,
         // Names are cut to 32 characters.
         {"quit", "quit_in_is_first_time_videorewar", "quit", "quit_in_not_is_first_time_videor"}},
    };
    for (const auto& c : cases)
    {
        services.analytics->Clear();
        DataManager::IsFirstTime = c.firstTime;
        AdsManager::currentType = AdType::VideoReward;
        // Show counts as an ad on screen and Close does not, even though the type and placement
        // are set in both cases.
        AdsManager::currentEvent = c.adOnScreen ? AdEvent::Show : AdEvent::Close;
        AdsManager::currentPlacement = "Reborn";
        engine.SetPaused(true);
        // The ad is no longer in the Show state when the game resumes, yet the resume event must
        // still name it. The answer therefore has to be remembered from the pause instead of read
        // again from the ads state.
        AdsManager::currentEvent = AdEvent::Success;
        engine.SetPaused(false);
        EXPECT_EQ(Sent(), c.events) << c.name;
        // Index 1 is the specific event of the pause. Its placement is the ad's placement while an
        // ad is showing, and otherwise the text of the current game state.
        EXPECT_TRUE(services.analytics->Has(
            c.events[1], "placement", c.adOnScreen ? std::string("Reborn") : AnalyticsManager::gameState()))
            << c.name;
        // The remembered ad must be forgotten after the resume, or the next pause without an ad
        // could be taken for one.
        EXPECT_FALSE(analytics->pauseToShowingAds) << c.name;
    }

    // The loop leaves the ads state at Success, so no ad counts as showing and the quit takes the
    // level form of the name. In a first session it also sends "quit_first_time" with the plain
    // user set.
    services.analytics->Clear();
    remote.analytics->Clear();
    DataManager::IsFirstTime = true;
    // One total on each side of the limit: 120 is within it and goes out, 100000 is above it and
    // is held back.
    DataManager::UserData()->totalCoinEarn = 120;
    DataManager::UserData()->totalCoinSpend = 100000;
    engine.Quit();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"quit", "quit_in_is_first_time_lv_" + n, "quit_first_time"}));
    EXPECT_EQ(Keys("quit_first_time"), UserKeys);
    // The coin totals go to the SDK's earn event; a total above 99999 is not sent.
    const auto sdk = SdkNames();
    // Counted rather than compared as a list, since the quit events are in the same recording.
    EXPECT_EQ(std::count(sdk.begin(), sdk.end(), "earn_virtual_currency"), 1);
    EXPECT_EQ(std::count(sdk.begin(), sdk.end(), "spend_virtual_currency"), 0);
}

TEST_F(AnalyticsTest, ASuccessfulAdCountsIntoTheProfileAndSendsThreeEvents)
{
    // The profile is not reset between rows, so the expected totals are running ones. The rewarded
    // ad makes them 0 and 1; the interstitial then makes them 1 and 1, with the rewarded count
    // carried over.
    const struct
    {
        AdType type;
        std::vector<std::string> events;
        std::int64_t interstitials;
        std::int64_t rewarded;
    } cases[] = {
        {AdType::VideoReward, {"ad_videoreward", "ad_videoreward_success", "ad_success"}, 0, 1},
        {AdType::Interstitial, {"ad_interstitial", "ad_interstitial_success", "ad_success"}, 1, 1},
    };
    for (const auto& c : cases)
    {
        services.analytics->Clear();
        // Raised as the ads side would raise it, so this also covers the component's subscription
        // to the callback. The placement_id value joins the two texts with an underscore: "Reborn"
        // and "stage3" give "Reborn_stage3".
        AdsManager::OnStateChanged.Raise(c.type, AdEvent::Success, "Reborn", "stage3");
        EXPECT_EQ(Sent(), c.events);
        EXPECT_TRUE(services.analytics->Has("ad_success", "placement_id", std::string("Reborn_stage3")));
        EXPECT_TRUE(services.analytics->Has("ad_success", "action", std::string("Success")));
        EXPECT_EQ(DataManager::UserData()->TotalAdInterstitial(), c.interstitials);
        EXPECT_EQ(DataManager::UserData()->TotalAdRewarded(), c.rewarded);
    }
    services.analytics->Clear();
    AdsManager::OnStateChanged.Raise(AdType::VideoReward, AdEvent::Click, "Reborn", "");
    EXPECT_EQ(DataManager::UserData()->TotalAdRewarded(), 1) << "only a success counts";
}

TEST_F(AnalyticsTest, TheDebugSwitchSilencesGeneralEventsButNotSongAndAdEvents)
{
    // The switch is tried at both entry points, the manager and the SDK helper, because the helper
    // can be called directly and has to respect it too.
    DebugMode::SetIsDebugMode(true);
    AnalyticsManager::LogEvent("Open", AnalyticsManager::logUser());
    AnalyticsManager::LogGameStage(GameState::Play);
    FirebaseHelper::LogEvent("open", {});
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(SdkNames().empty());

    // These two calls go out with the switch still on, and nothing else was recorded before them,
    // so the exact list also confirms the silence above.
    FirebaseHelper::LogAds(AdZorEvent::videoads_show, "Reborn");
    FirebaseHelper::LogSong(SongEvent::song_start);
    EXPECT_EQ(SdkNames(), (std::vector<std::string>{"videoads_show", "song_start"}));

    // The switch is read at the time of each call: the next event goes out without reloading
    // anything, and the events suppressed earlier are not sent late.
    DebugMode::SetIsDebugMode(false);
    AnalyticsManager::LogEvent("Open");
    EXPECT_EQ(Sent(), std::vector<std::string>{"open"});
}

TEST_F(AnalyticsTest, TheOpenWaitsFiveSecondsForTheSdkAndReadsTheReferrer)
{
    // The medium is the text that selects the event: "organic" gives "utm_organic", and another
    // value gives "utm_non_organic", as the second part shows with "cpc".
    ReferrerHelper::utmInfo = UtmInfo{"store", "organic", "term", "content", "campaign"};
    AnalyticsManager::LogOpen("organic");
    // Five seconds are 300 frames at 60 per second. Nothing may be sent up to that point; the
    // following frame ends the wait and sends the referrer events ahead of the open events.
    Frames(300);
    EXPECT_TRUE(Sent().empty()) << "the SDK is not available: the wait runs out";
    Frames(1);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"utm_organic", "utm_info", "open", "open_organic"}));
    EXPECT_EQ(Keys("open"), With(UserKeys, {"from"}));
    EXPECT_EQ(Keys("utm_info"), (std::set<std::string>{"source", "medium", "content", "term", "campaign"}));
    EXPECT_EQ(DataManager::UserData()->Source(), "organic");

    // A medium that is not organic, and none at all.
    services.analytics->Clear();
    ReferrerHelper::utmInfo->utmMedium = "cpc";
    AnalyticsManager::LogUtm();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"utm_non_organic", "utm_info"}));
    services.analytics->Clear();
    // With no referrer at all, even the general "utm_info" is left out.
    ReferrerHelper::utmInfo.reset();
    AnalyticsManager::LogUtm();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(AnalyticsTest, AFirstSessionOpensOnEveryLoadAndNamesItsFirstTimeEvents)
{
    DataManager::IsFirstTime = true;
    // Raising the load callback in a first session starts an open of its own, apart from the
    // explicit LogOpen call that follows.
    DataManager::OnLoaded.Raise(DataManager::gameData);
    AnalyticsManager::LogOpen("suggestUpdateVersion");
    // Both opens wait at the same time, so one run of 301 frames is enough for the two of them,
    // and they come out in the order they were started.
    Frames(301);
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{"open", "open_firsttime", "open", "open_suggestupdateversion"}))
        << "the double open of a first session; a name with \"_\" is not split";

    // Three calls, one event. Index 1 in a first session is sent, index 10 is refused for its
    // stage number, and index 1 is refused once the session is no longer the first.
    services.analytics->Clear();
    stage->index = 1;
    AnalyticsManager::LogInFirsTime("FirstTime_1_play", *stage);
    stage->index = 10;
    AnalyticsManager::LogInFirsTime("FirstTime_10_play", *stage);
    DataManager::IsFirstTime = false;
    stage->index = 1;
    AnalyticsManager::LogInFirsTime("FirstTime_1_fail_0", *stage);
    EXPECT_EQ(Sent(), std::vector<std::string>{"firsttime_1_play"});
    EXPECT_EQ(Keys("firsttime_1_play"), StageKeys);
}

TEST_F(AnalyticsTest, NothingIsSentWithoutAProfileOrAName)
{
    // Takes away the profile that SetUp installed. The loggers must then return quietly, including
    // the one reached through the engine's pause, which sends quit events when there is a profile.
    DataManager::gameData = nullptr;
    AnalyticsManager::LogStageStart();
    AnalyticsManager::LogAd(AdType::Interstitial, AdEvent::Show, "p", "i");
    AnalyticsManager::LogQuit("s", "p");
    engine.SetPaused(true);
    AnalyticsManager::LogEvent("");
    EXPECT_TRUE(Sent().empty());
    // The user parameters are empty as a whole rather than partly filled with defaults.
    EXPECT_TRUE(AnalyticsManager::logUser().empty());
}

TEST_F(AnalyticsTest, TheSdkTakesGeneralEventsPropertiesAndScreensOnlyOnceReady)
{
    using Parameters = Platform::AnalyticsParameters;
    // Captures nothing and runs twice, so the ready and the unavailable SDK get exactly the same
    // calls and any difference comes from the dependency status.
    const auto sendAll = []
    {
        AnalyticsManager::LogEvent("GameStage", {{"state", std::string("WaitGameOver")}, {"flag", true}});
        FirebaseHelper::SetUser("AB_Testing", "C");
        FirebaseHelper::LogScreen("MainScreen", "None");
        FirebaseHelper::LogScreen("MainScreen", "");
        FirebaseHelper::LogLevelUp(4);
        FirebaseHelper::LogSong(SongEvent::song_start);
        FirebaseHelper::LogAds(AdZorEvent::videoads_show, "Reborn");
    };
    remote.analytics->Clear();
    sendAll();
    // A copy, so the later Clear() does not touch the events being examined. The seven calls leave
    // four events; the user property and the screens are recorded separately.
    const auto events = remote.analytics->Events();
    // An assertion that stops the test, because the lines below index the first four entries.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].name, "game_stage");
    EXPECT_EQ(events[0].parameters,
              (Parameters{{"flag", std::string()}, {"state", std::string("wait_game_over")}}));
    EXPECT_EQ(events[1].name, "level_up");
    EXPECT_EQ(events[1].parameters, (Parameters{{"level", std::int64_t{4}}}));
    EXPECT_EQ(events[2].name, "song_start");
    // LogSong is given only the event, so the song's id, name and level are taken from the current
    // stage. Level 3 is the stage's index.
    EXPECT_EQ(events[2].parameters, (Parameters{{"song_id", std::string("stage3")},
                                                {"song_name", stage->Name()},
                                                {"unlock", std::string("Star")},
                                                {"level", std::int64_t{3}},
                                                {"item_source", std::string("Main")}}));
    EXPECT_EQ(events[3].name, "videoads_show");
    // The song fields again come from the current stage, while type is the text passed to LogAds.
    EXPECT_EQ(events[3].parameters, (Parameters{{"song_id", std::string("stage3")},
                                                {"song_name", stage->Name()},
                                                {"screen", std::string("MainScreen")},
                                                {"level", std::int64_t{3}},
                                                {"type", std::string("Reborn")}}));
    const auto properties = remote.analytics->recorder.Calls("SetUserProperty");
    // Guards the back() call below, which is undefined on an empty list. Only the last property is
    // compared, so others set earlier do not matter.
    ASSERT_FALSE(properties.empty());
    EXPECT_EQ(properties.back().arguments, (std::vector<std::string>{"AB_Testing", "C"}));
    EXPECT_EQ(remote.analytics->Screens(),
              (std::vector<std::pair<std::string, std::string>>{{"MainScreen", "None"}}))
        << "a screen needs both texts";

    // Dependencies not available: only the song and ad funnel events go.
    FirebaseHelper::SetDependencyStatus(3);
    remote.analytics->Clear();
    services.analytics->Clear();
    // Taken just before the second run, so the check compares growth and does not depend on how
    // many properties were set earlier.
    const auto propertiesBefore = remote.analytics->recorder.Count("SetUserProperty");
    sendAll();
    EXPECT_EQ(SdkNames(), (std::vector<std::string>{"song_start", "videoads_show"}));
    EXPECT_TRUE(remote.analytics->Screens().empty());
    EXPECT_EQ(remote.analytics->recorder.Count("SetUserProperty"), propertiesBefore);
    EXPECT_EQ(FirebaseHelper::userProperties["AB_Testing"], "C") << "the game's own record";
    EXPECT_EQ(Sent(), std::vector<std::string>{"game_stage"})
        << "the engine's sink does not wait for the SDK";
}

TEST_F(AnalyticsTest, TheSongAdFunnelAndPurchaseEventsGoUnderTheirMemberNames)
{
    // Position is meaning in these two lists: the loops turn each index into an enum value, so the
    // names must stand in the order of the enum's members. Inserting or reordering a member shifts
    // the names and fails the test, but one appended at the end goes unnoticed until its name is
    // added here.
    const std::vector<std::string> adNames = {"fullads_request",
                                              "fullads_request_failed",
                                              "fullads_request_success",
                                              "fullads_show_ready",
                                              "fullads_show_notready",
                                              "fullads_show_notinternet",
                                              "fullads_show",
                                              "fullads_show_failed",
                                              "fullads_finish",
                                              "fullads_click",
                                              "videoads_request",
                                              "videoads_request_failed",
                                              "videoads_request_success",
                                              "videoads_show_ready",
                                              "videoads_show_notready",
                                              "videoads_show_notinternet",
                                              "videoads_show",
                                              "videoads_show_failed",
                                              "videoads_finish",
                                              "videoads_click"};
    const std::vector<std::string> songNames = {"song_start",          "song_end",      "song_result",
                                                "song_fail",           "song_revive",   "song_suggest_click",
                                                "song_suggest_show",   "song_preview",  "song_preview_click",
                                                "song_impression",     "song_click",    "song_ap",
                                                "continue_impression", "continue_click"};
    remote.analytics->Clear();
    for (std::size_t i = 0; i < adNames.size(); ++i)
    {
        FirebaseHelper::LogAds(static_cast<AdZorEvent>(i), "default");
    }
    EXPECT_EQ(SdkNames(), adNames);
    // Cleared between the loops so that the song names are compared without the 20 ad names before
    // them.
    remote.analytics->Clear();
    for (std::size_t i = 0; i < songNames.size(); ++i)
    {
        FirebaseHelper::LogSong(static_cast<SongEvent>(i));
    }
    EXPECT_EQ(SdkNames(), songNames);

    services.analytics->Clear();
    // Each purchase call sends a pair, first the event named after the action and then the one
    // named after the product. Product "p" therefore gives "in_app_p" after each of the four
    // actions.
    for (const auto action : {InAppPurchaseEvent::Failed, InAppPurchaseEvent::Show,
                              InAppPurchaseEvent::Succeeded, InAppPurchaseEvent::Clicked})
    {
        AnalyticsManager::LogInApp("p", action, "");
    }
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{"in_app_failed", "in_app_p", "in_app_show", "in_app_p",
                                        "in_app_succeeded", "in_app_p", "in_app_clicked", "in_app_p"}));
}
