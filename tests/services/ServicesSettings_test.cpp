/*
 * Tests where the service keys come from and where they end up. The settings are read from a JSON
 * resource, either the built-in one or one under a root folder that the deployment fixture sets up
 * with different values. Components copy their keys when they are created and hand them to their
 * services when the engine loads. The tests also check that key values stay out of the log.
 */
#include "platform/io/Resources.h"
#include "services/AppsflyerHelper.h"
#include "services/FacebooHelper.h"
#include "services/GPGSManager.h"
#include "services/IronHelper.h"
#include "services/ServicesSettings.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(ServicesSettings, TheBuiltInResourceHoldsTheAdAndGamesKeys)
{
    const ServicesSettings settings = ServicesSettings::Load();
    EXPECT_EQ(settings.adSdkKey, "7e41b8c2");
    EXPECT_EQ(settings.adAppKeyAndroid, "5c0e7b19");
    EXPECT_EQ(settings.adAppKeyIos, "9f2d60a3");
    EXPECT_EQ(settings.leaderboardId, "Lb7Tq2Wm9RxZk4Np3V");
}

TEST(ServicesSettings, ABadKeyIsNamedAndNoValueIsLogged)
{
    TestSupport::LogCapture logs;
    // One key has a good text and the other a number, so the error must name the bad key without
    // quoting the good value beside it.
    const auto settings = ServicesSettings::FromJson(R"({"adSdkKey": "0badc0de", "adAppKeyIos": 7})");
    EXPECT_EQ(settings.adAppKeyIos, "9f2d60a3") << "the defaults stand";
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Error, "adAppKeyIos is not a text"));
    EXPECT_FALSE(logs.Contains("0badc0de"));
    // The same value is accepted when nothing else is wrong, and the remaining keys may be absent.
    EXPECT_EQ(ServicesSettings::FromJson(R"({"adSdkKey": "0badc0de"})").adSdkKey, "0badc0de");
}

namespace
{

// A deployment whose settings differ from the shipped ones in every key.
class ServicesSettingsDeployment : public TestSupport::EngineFixture
{
protected:
    ServicesSettingsDeployment()
    {
        // An output stream doesn't create folders, and opening it would fail without an exception,
        // so the folder has to exist first.
        std::filesystem::create_directories(assets.Path() / "settings");
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the root points to it.
        std::ofstream(assets.Path() / "settings" / "services.json")
            << R"({"adSdkKey": "k-sdk", "adAppKeyAndroid": "k-droid", "adAppKeyIos": "k-ios",
                   "attributionDevKey": "k-dev", "socialAppId": "1234", "leaderboardId": "board-7"})";
        Platform::Resources::SetRoot(assets.Path());
    }
    // The root is shared by the whole process. It is reset before the members go, so it never
    // points to a deleted temporary folder and later tests get the built-in resource again.
    ~ServicesSettingsDeployment() override { Platform::Resources::SetRoot({}); }

    TestSupport::TempFolder assets;
    TestSupport::FakeServices services;
};

} // namespace

TEST_F(ServicesSettingsDeployment, EveryComponentTakesItsKeyFromTheSettingsWhenMade)
{
    auto& object = scene().CreateObject("Services");
    const IronHelper* ads = object.AddComponent<IronHelper>();
    const AppsflyerHelper* attribution = object.AddComponent<AppsflyerHelper>();
    const FacebooHelper* social = object.AddComponent<FacebooHelper>();
    const GPGSManager* games = object.AddComponent<GPGSManager>();
    // These checks run before engine.Load(), which shows that the keys are taken on creation and
    // not at load.
    EXPECT_EQ(ads->sdkKey, "k-sdk");
    EXPECT_EQ(ads->appIdDROID, "k-droid");
    EXPECT_EQ(ads->appIdIOS, "k-ios");
    EXPECT_EQ(attribution->devKey, "k-dev");
    EXPECT_EQ(social->appId, "1234");
    EXPECT_EQ(games->defaultLeaderBoard, "board-7");

    // Capturing starts after the components are made, so the search below covers what is logged
    // from loading onwards.
    TestSupport::LogCapture logs;
    engine.Load();
    const auto initialized = services.social->recorder.Calls("Initialize");
    ASSERT_EQ(initialized.size(), 1u);
    EXPECT_EQ(initialized[0].arguments, std::vector<std::string>{"1234"}) << "the social service's id";
    const auto started = services.attribution->recorder.Calls("Start");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].arguments[0], "k-dev");
    for (const auto& entry : logs.Entries())
    {
        // The social id and the leaderboard id are not among the keys searched for.
        for (const char* key : {"k-sdk", "k-droid", "k-ios", "k-dev"})
        {
            EXPECT_EQ(entry.message.find(key), std::string::npos) << entry.message;
        }
    }
}
