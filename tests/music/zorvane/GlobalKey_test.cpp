/*
 * Covers the path from the settings file to a usable key. The first tests give JSON text straight
 * to ContentKeySettings::FromJson; the later ones go through GlobalKey, which finds the file under
 * the resource root. MakeAssets writes a folder with or without that file, and
 * AssetsFolderOverride points the root at it while the test runs. The shared resource root is why
 * the override has to be in place before GlobalKey is asked.
 */
#include "ContentTestSupport.h"
#include "music/zorvane/CryptoHelper.h"
#include "music/zorvane/GlobalKey.h"
#include "platform/io/Resources.h"
#include "tests/support/LogCapture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace ContentTest;
using Zorvane::Content::ContentKeySettings;
using Zorvane::Content::CryptoHelper;
using Zorvane::Content::GlobalKey;
using Zorvane::Content::SettingsError;

// Points the built-in resources at a folder of the test's own for its
// lifetime.
class AssetsFolderOverride
{
public:
    explicit AssetsFolderOverride(const std::filesystem::path& folder)
    {
        Platform::Resources::SetRoot(folder);
    }
    // The destructor sets an empty root and not the one found before, so keep one override alive
    // at a time.
    ~AssetsFolderOverride() { Platform::Resources::SetRoot({}); }
    // A copy would reset the root when it died, while the other object still relied on it.
    AssetsFolderOverride(const AssetsFolderOverride&) = delete;
    AssetsFolderOverride& operator=(const AssetsFolderOverride&) = delete;
};

// With no text the folder is made without content.json, which gives the missing-file case. Names
// must differ between tests because they share one temporary directory.
std::filesystem::path MakeAssets(const std::string& name, const std::optional<std::string>& settingsText)
{
    const auto folder = std::filesystem::path(testing::TempDir()) / name;
    // Files left by an earlier run would otherwise turn a missing-settings test into one that
    // finds them.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "settings");
    if (settingsText)
    {
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the folder is returned.
        std::ofstream(folder / "settings" / "content.json") << *settingsText;
    }
    return folder;
}

TEST(ContentKeySettings, ParsesPhraseAndHexSalt)
{
    // The salt mixes upper and lower case digits, and both must be accepted.
    const auto settings = ContentKeySettings::FromJson(
        R"({"contentPassPhrase": "open sesame", "contentSalt": "00ff10A0bC7d0102"})");
    EXPECT_EQ(settings.passPhrase, "open sesame");
    EXPECT_EQ(settings.salt, (Bytes{0x00, 0xff, 0x10, 0xa0, 0xbc, 0x7d, 0x01, 0x02}));
}

TEST(ContentKeySettings, RejectsMalformedSettings)
{
    struct Case
    {
        const char* json;
        const char* message;
    };
    // A phrase that is absent, empty or not a string gives the same message. The salt rows have 14
    // digits, 18 digits, and 16 characters of which two are not hexadecimal.
    const std::vector<Case> cases{
        {"not json", "Content settings are not a JSON object"},
        {"[1, 2]", "Content settings are not a JSON object"},
        {R"({"contentSalt": "0011223344556677"})", "Content settings lack the pass phrase"},
        {R"({"contentPassPhrase": "", "contentSalt": "0011223344556677"})",
         "Content settings lack the pass phrase"},
        {R"({"contentPassPhrase": 7, "contentSalt": "0011223344556677"})",
         "Content settings lack the pass phrase"},
        {R"({"contentPassPhrase": "p"})", "Content settings lack the salt"},
        {R"({"contentPassPhrase": "p", "contentSalt": 12})", "Content settings lack the salt"},
        {R"({"contentPassPhrase": "p", "contentSalt": "00112233445566"})",
         "Content salt must be 16 hexadecimal digits"},
        {R"({"contentPassPhrase": "p", "contentSalt": "001122334455667788"})",
         "Content salt must be 16 hexadecimal digits"},
        {R"({"contentPassPhrase": "p", "contentSalt": "00112233445566zz"})",
         "Content salt must be 16 hexadecimal digits"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        try
        {
            ContentKeySettings::FromJson(c.json);
            // Reached when FromJson does not throw; without it an accepted bad text would pass
            // unnoticed.
            ADD_FAILURE() << "accepted";
        }
        catch (const SettingsError& error)
        {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// The shipped settings file must parse into a 22-character phrase and an
// 8-byte salt; its values are not repeated here.
TEST(GlobalKey, DeploymentSettingsAreWellFormed)
{
    const auto settings = GlobalKey::GetSettings();
    EXPECT_EQ(settings.passPhrase.size(), 22u);
    EXPECT_EQ(settings.salt.size(), 8u);
    EXPECT_EQ(GlobalKey::GetMidiKey(), settings.passPhrase);
}

TEST(GlobalKey, ReadsTheSettingsOfTheAssetsFolder)
{
    // The phrase and salt equal those of TestSettings, which is what lets the fixture decrypt
    // below. If other tests ran earlier in this process, their settings must not be used here.
    const AssetsFolderOverride assets(MakeAssets(
        "content_key_assets",
        std::string(
            R"({"contentPassPhrase": "Lantern over the river 42", "contentSalt": "a1b2c3d4e5f60718"})")));

    EXPECT_EQ(GlobalKey::GetMidiKey(), "Lantern over the river 42");
    EXPECT_EQ(CryptoHelper::DeCryptContentFile(ReadFixture("content_fixture.bin")),
              ReadFixture("content_fixture.mid"));
}

TEST(GlobalKey, MissingSettingsFail)
{
    const TestSupport::LogCapture log;
    const AssetsFolderOverride assets(MakeAssets("content_key_missing", std::nullopt));
    EXPECT_THROW(GlobalKey::GetMidiKey(), SettingsError);
    // The overload without settings fetches them itself, so the failure is a SettingsError and not
    // a CryptoError.
    EXPECT_THROW(CryptoHelper::DeCryptContentFile(ReadFixture("content_fixture.bin")), SettingsError);
}

} // namespace
