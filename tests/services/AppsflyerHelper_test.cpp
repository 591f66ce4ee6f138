/*
 * Checks how AppsflyerHelper counts and sends events, how FacebooHelper starts the social service
 * and how ServicesSettings reads its text. The fixture builds recording fakes, creates the helper
 * and loads the engine, so a fixture test begins with the attribution service already started. The
 * tests then call the static functions and compare the calls recorded by the fakes, or the
 * captured log, with the expected ones. Event counts live in the static eventDic and in the
 * preferences, both of which outlast a single test, so the fixture clears them before and after.
 */
#include "data/DateTimeConverter.h"
#include "data/UserData.h"
#include "platform/io/Preferences.h"
#include "services/AppsflyerHelper.h"
#include "services/FacebooHelper.h"
#include "services/ServicesSettings.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeServices.h"
#include "tests/support/LogCapture.h"

using Id = AppsflyerHelper::eventId;
using TestSupport::AnswerMode;

namespace
{

class AppsflyerHelperTest : public TestSupport::EngineFixture
{
protected:
    AppsflyerHelperTest()
    {
        Platform::Preferences::DeleteAll();
        AppsflyerHelper::eventDic.reset();
        auto* helper = scene().CreateObject("Appsflyer").AddComponent<AppsflyerHelper>();
        // The key has to be in place before Load: Start is expected to be on record with it as
        // soon as the fixture is built.
        helper->devKey = "DEVKEY-SECRET-1";
        engine.Load();
    }
    ~AppsflyerHelperTest() override
    {
        AppsflyerHelper::eventDic.reset();
        Platform::Preferences::DeleteAll();
        // A test may freeze this static clock; a function left set here would hand its fixed time
        // to the next test.
        DateTimeConverter::clock = nullptr;
    }

    // The names of the events sent, in order.
    std::vector<std::string> Sent()
    {
        std::vector<std::string> names;
        for (const auto& call : services.attribution->recorder.Calls("SendEvent"))
        {
            // Needs at least two arguments in each recorded call, the event name and its first
            // parameter; later parameters are left out.
            names.push_back(call.arguments[0] + " " + call.arguments[1]);
        }
        return names;
    }

    // Members are built before the constructor body runs, so the capture and the fakes already
    // exist when the helper is created and the engine loads.
    TestSupport::LogCapture capture;
    TestSupport::FakeServices services;
};

} // namespace

TEST_F(AppsflyerHelperTest, StartsTheServiceWithoutLoggingTheKey)
{
    const auto started = services.attribution->recorder.Calls("Start");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].arguments, (std::vector<std::string>{"DEVKEY-SECRET-1", "Appsflyer"}));
    EXPECT_EQ(services.attribution->recorder.Calls("SetDebug")[0].arguments,
              std::vector<std::string>{"false"});
    EXPECT_TRUE(capture.Contains("[Appsflyer]  AppId: "));
    for (const auto& entry : capture.Entries())
    {
        EXPECT_EQ(entry.message.find("DEVKEY-SECRET-1"), std::string::npos) << entry.message;
    }
    ASSERT_TRUE(AppsflyerHelper::eventDic.has_value());
    EXPECT_EQ(AppsflyerHelper::eventDic->size(), 8u);
}

TEST_F(AppsflyerHelperTest, MilestonesAreThinnedByKind)
{
    for (int i = 0; i < 15; ++i)
    {
        AppsflyerHelper::Log(Id::ad_interstitial_show);
    }
    const std::vector<std::string> sent = Sent();
    std::vector<std::string> milestones;
    for (const std::string& event : sent)
    {
        // The trailing underscore keeps the plain event, which has the same name without a suffix,
        // out of the list.
        if (event.rfind("ad_interstitial_show_", 0) == 0)
        {
            milestones.push_back(event);
        }
    }
    // Counts 1 to 5 and 10 each get a milestone named after the count. Count 15 gets the shared
    // suffix n and carries its number only in the value; 6 to 9 and 11 to 14 get none. That makes
    // 7 milestones beside 15 plain events, 22 in all.
    EXPECT_EQ(milestones, (std::vector<std::string>{"ad_interstitial_show_1 ad_interstitial_show=1",
                                                    "ad_interstitial_show_2 ad_interstitial_show=2",
                                                    "ad_interstitial_show_3 ad_interstitial_show=3",
                                                    "ad_interstitial_show_4 ad_interstitial_show=4",
                                                    "ad_interstitial_show_5 ad_interstitial_show=5",
                                                    "ad_interstitial_show_10 ad_interstitial_show=10",
                                                    "ad_interstitial_show_n ad_interstitial_show=15"}));
    // Every call sends the plain event.
    EXPECT_EQ(sent.size(), 15u + milestones.size());
    EXPECT_TRUE(capture.Contains("[Appsflyer] Log ad_interstitial_show_6 RETURN 6"));
    // The log keeps the capital N, while the name that is sent is in lower case.
    EXPECT_TRUE(capture.Contains("[Appsflyer] Log ad_interstitial_show_N 15"));

    std::vector<int> bannerMilestones;
    for (int i = 1; i <= 30; ++i)
    {
        const std::size_t before = services.attribution->recorder.Count("SendEvent");
        AppsflyerHelper::Log(Id::ad_banner_click);
        // Two events from one call mean the plain one plus a milestone; a thinned count adds just
        // one.
        if (services.attribution->recorder.Count("SendEvent") - before == 2)
        {
            bannerMilestones.push_back(i);
        }
    }
    EXPECT_EQ(bannerMilestones, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30}));

    const std::size_t before = services.attribution->recorder.Count("SendEvent");
    AppsflyerHelper::Log(Id::session);
    // Even the first session count sends the plain event alone, so this kind has no milestone at
    // 1.
    EXPECT_EQ(services.attribution->recorder.Count("SendEvent") - before, 1u);
}

TEST_F(AppsflyerHelperTest, CountsAreStoredAtOnceAndContinueAfterARestart)
{
    EXPECT_EQ(AppsflyerHelper::SetEvent(Id::level_up, true), 1);
    EXPECT_EQ(AppsflyerHelper::SetEvent(Id::level_up, true), 2);
    EXPECT_EQ(Platform::Preferences::GetInt("level_up"), 2);
    // Stands in for a restart: the stored 2 is read back, so the next count is 3 and not 1.
    AppsflyerHelper::LoadEvent();
    EXPECT_EQ(AppsflyerHelper::SetEvent(Id::level_up, true), 3);

    AppsflyerHelper::eventDic.reset();
    // Without a table nothing is counted, and 0 tells the caller so; a real count starts at 1.
    EXPECT_EQ(AppsflyerHelper::SetEvent(Id::level_up, true), 0);
}

TEST_F(AppsflyerHelperTest, LogUserSendsTheProfileSnapshot)
{
    const auto now = std::chrono::system_clock::now();
    // With the clock fixed, 36 hours since the first opening is exactly 36 / 24 = 1.5 days; a
    // running clock could shift the figure.
    DateTimeConverter::clock = [now]
    {
        return now;
    };
    UserData user;
    user.SetFistTimeOpen(now - std::chrono::hours(36));
    user.SetSession(4);
    user.SetTotalPlay(12);
    user.SetABTesting("B");

    AppsflyerHelper::LogUser("Open_Main", &user);
    AppsflyerHelper::LogUser("Quit", nullptr);
    const auto sent = services.attribution->recorder.Calls("SendEvent");
    // The call with a null user sends nothing, so just the first of the two is on record.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].arguments,
              (std::vector<std::string>{"open_main", "session=4", "total_play=12", "total_ad_rewarded=0",
                                        "total_ad_interstitial=0", "total_days_plays=1.5",
                                        "current_version=0", "install_version=0", "ab_testing=B"}));
    EXPECT_TRUE(capture.Contains("[Appsflyer] LogUser Open_Main"));
}

TEST_F(AppsflyerHelperTest, SocialStartUpActivatesOnceInitialised)
{
    services.social->mode = AnswerMode::Worker;
    scene().CreateObject("Facebook").AddComponent<FacebooHelper>();
    services.social->recorder.JoinWorkers();
    // The answer has arrived on the worker by now, but activation waits for the next frame so that
    // it happens on the main thread.
    EXPECT_EQ(services.social->recorder.Count("ActivateApp"), 0u);
    Frames(1);
    const auto activated = services.social->recorder.Calls("ActivateApp");
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0].thread, std::this_thread::get_id());
    EXPECT_EQ(services.social->recorder.Calls("SetAutoLogAppEvents")[0].arguments,
              std::vector<std::string>{"true"});
    EXPECT_TRUE(capture.Contains("[FacebooHelper] Init: 482913570164"));

    // Already initialised: at once, without a second initialisation.
    scene().CreateObject("Facebook2").AddComponent<FacebooHelper>();
    // No frame runs between adding the second component and this check, so its activation came
    // directly from the start-up.
    EXPECT_EQ(services.social->recorder.Count("ActivateApp"), 2u);
    EXPECT_EQ(services.social->recorder.Count("Initialize"), 1u);
}

TEST(ServicesSettings, KeysComeFromTheSettingsWithTheirDefaults)
{
    TestSupport::LogCapture capture;
    const ServicesSettings read =
        ServicesSettings::FromJson(R"({"attributionDevKey": "k1", "socialAppId": "42"})");
    EXPECT_EQ(read.attributionDevKey, "k1");
    EXPECT_EQ(read.socialAppId, "42");
    EXPECT_EQ(read.adSdkKey, "7e41b8c2");
    EXPECT_EQ(read.leaderboardId, "Lb7Tq2Wm9RxZk4Np3V");

    const ServicesSettings bad = ServicesSettings::FromJson(R"({"adSdkKey": 5, "attributionDevKey": "k1"})");
    // One value of the wrong type rejects the whole text: the valid k1 beside it is not kept
    // either.
    EXPECT_EQ(bad.attributionDevKey, "");
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "adSdkKey is not a text"));
    // Text that cannot be parsed gives the defaults.
    EXPECT_EQ(ServicesSettings::FromJson("not json").adSdkKey, "7e41b8c2");

    // The built-in file holds the shipped defaults.
    const ServicesSettings shipped = ServicesSettings::Load();
    EXPECT_EQ(shipped.adAppKeyAndroid, "5c0e7b19");
    EXPECT_EQ(shipped.adAppKeyIos, "9f2d60a3");
}
