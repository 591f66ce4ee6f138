/*
 * Checks what the desktop set of services answers where no remote service exists: lookups fail or
 * come back empty, remote requests give faulted tasks, and remote configuration still serves its
 * local defaults.
 */
#include "platform/services/DesktopServices.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

TEST(DesktopServices, AnswerAsAPlatformWithoutRemoteServices)
{
    const Platform::ServiceSet set = Platform::DesktopServices();

    EXPECT_THROW(set.helpers->FindClass("com.quorix.helper.Utils"), Platform::HelperError);
    EXPECT_FALSE(set.helpers->CurrentActivity().has_value());
    EXPECT_EQ(set.facts->Platform(), Platform::PlatformKind::Other);
    EXPECT_FALSE(set.facts->RequestAdvertisingId([](const std::string&, bool, const std::string&) {}));

    // The check completes, with no result.
    const auto check = set.app->CheckAndFixDependencies();
    EXPECT_TRUE(check.IsCompleted());
    EXPECT_FALSE(check.Result().has_value());

    EXPECT_TRUE(set.messaging->Subscribe("default").IsFaulted());
    EXPECT_TRUE(set.remoteConfig->Fetch(std::chrono::hours(12)).IsFaulted());
    // Remote configuration reads as the defaults it was given.
    set.remoteConfig->SetDefaults(
        {{"rate", 0.5}, {"name", std::string("x")}, {"on", true}, {"n", std::int64_t{3}}});
    // Values come back as text whatever type the default had: 0.5 as "0.5", true as "true" and the
    // integer 3 as "3".
    EXPECT_EQ(set.remoteConfig->Value("rate"), "0.5");
    EXPECT_EQ(set.remoteConfig->Value("on"), "true");
    EXPECT_EQ(set.remoteConfig->Value("n"), "3");
    // An unknown key gives no value at all, which callers can tell apart from an empty text.
    EXPECT_FALSE(set.remoteConfig->Value("missing").has_value());
    EXPECT_EQ(set.remoteConfig->Keys().size(), 4u);
}
