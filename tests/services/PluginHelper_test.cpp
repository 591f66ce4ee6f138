/*
 * Tests the static bridges to Android helper classes with a fake class registry, so no engine or
 * scene is needed. A bridge first validates its class by asking for a text, and makes the real
 * call only if that succeeded. Replies are scripted per method, and the recorders show which calls
 * got through. The tests also pin down what is remembered between calls: a successful validation
 * and a found activity are kept, a failed attempt is repeated.
 */
#include "services/AndroidPluginUtils.h"
#include "services/PluginHelper.h"
#include "tests/support/FakeServices.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using Platform::LogLevel;

namespace
{

class PluginHelperTest : public ::testing::Test
{
protected:
    PluginHelperTest() { services.facts->platform = Platform::PlatformKind::Android; }

    TestSupport::LogCapture capture;
    TestSupport::FakeServices services;
};

} // namespace

TEST_F(PluginHelperTest, ValidateAsksTheClassAndAFailedValidationIsAskedAgain)
{
    auto utils = services.helpers->AddClass(AndroidPluginUtils::javaClass);
    // A reply is a text and an optional error name. An empty text without an error still counts as
    // a failed validation.
    utils->SetReply("Validate", {"", std::nullopt});

    AndroidPluginUtils::Share("t", "s", "m", "", "");
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "[PluginHelper] "));
    EXPECT_EQ(utils->recorder.Count("ShareText"), 0u);

    // Now the class answers: the next use validates again and calls it.
    utils->SetReply("Validate", {"1.0", std::nullopt});
    AndroidPluginUtils::Share("t", "s", "m", "", "");
    AndroidPluginUtils::Share("t", "s", "m", "/data/shot.png", "image/png");
    // Three shares make two validations: the first fails, the second succeeds, and the third
    // relies on that success.
    EXPECT_EQ(utils->recorder.Count("Validate"), 2u);
    // The path picks the method. With an empty path ShareText gets the title group alone; with
    // "/data/shot.png" ShareFile also gets the path and the type.
    const auto text = utils->recorder.Calls("ShareText");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].arguments, (std::vector<std::string>{"object:1", "t", "s", "m"}));
    const auto file = utils->recorder.Calls("ShareFile");
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0].arguments,
              (std::vector<std::string>{"object:1", "t", "s", "m", "/data/shot.png", "image/png"}));
}

TEST_F(PluginHelperTest, FailuresAndMissingPiecesTurnBridgesIntoNothing)
{
    // A missing class, a class that throws, no activity, another platform.
    EXPECT_FALSE(PluginHelper::Validate("com.quorix.helper.Missing"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "[PluginHelper] Validate ClassNotFoundException"));

    auto broken = services.helpers->AddClass("com.quorix.helper.Broken");
    // With an error name set, the call fails as if the class had thrown, and the log line gives
    // the method followed by that name.
    broken->SetReply("Validate", {"", std::string("NoSuchMethodError")});
    EXPECT_FALSE(PluginHelper::Validate("com.quorix.helper.Broken"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "[PluginHelper] Validate NoSuchMethodError"));

    services.helpers->AddClass("com.quorix.helper.Good");
    EXPECT_TRUE(PluginHelper::Validate("com.quorix.helper.Good"));
    EXPECT_EQ(PluginHelper::PackageName(), "com.example.game");
    // The authority is built from the package name with ".provider" added.
    EXPECT_EQ(PluginHelper::Authority(), "com.example.game.provider");

    // The class that has just validated is refused once the platform changes, so the platform is
    // checked on later calls too, and the text getters fall back to empty strings.
    services.facts->platform = Platform::PlatformKind::Other;
    EXPECT_FALSE(PluginHelper::Validate("com.quorix.helper.Good"));
    EXPECT_EQ(PluginHelper::PackageName(), "");
    EXPECT_EQ(PluginHelper::Authority(), "");
}

TEST_F(PluginHelperTest, TheActivityIsAskedForUntilThereIsOne)
{
    services.helpers->activity.reset();
    EXPECT_FALSE(PluginHelper::Activity().has_value());
    services.helpers->activity = Platform::HelperObject{7};
    EXPECT_EQ(PluginHelper::Activity(), Platform::HelperObject{7});
    // The fake now offers 8, but 7 was already found and stays. Three calls to Activity()
    // therefore ask the helpers twice: once in vain and once for 7.
    services.helpers->activity = Platform::HelperObject{8};
    EXPECT_EQ(PluginHelper::Activity(), Platform::HelperObject{7});
    EXPECT_EQ(services.helpers->recorder.Count("CurrentActivity"), 2u);
}
