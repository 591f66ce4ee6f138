#include "services/ServicesSettings.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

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
    const auto settings = ServicesSettings::FromJson(R"({"adSdkKey": "0badc0de", "adAppKeyIos": 7})");
    EXPECT_EQ(settings.adAppKeyIos, "9f2d60a3") << "the defaults stand";
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Error, "adAppKeyIos is not a text"));
    EXPECT_FALSE(logs.Contains("0badc0de"));
    EXPECT_EQ(ServicesSettings::FromJson(R"({"adSdkKey": "0badc0de"})").adSdkKey, "0badc0de");
}
