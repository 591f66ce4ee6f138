/*
 * Checks how a language is chosen, loaded, stored and shown, and that the built-in language
 * documents are complete. The manager keeps its state in static members, so the fixture resets it
 * and gives each test its own preference folder and device locale. A test sets up the locale,
 * preferences, documents and widgets first and then starts the manager, because the load is when
 * they are read. The results are seen through lookups, widget texts, the stored preference, the
 * captured log and the recorded load events. The last test reads the documents directly, without a
 * manager.
 */
#include "foundation/LocalizedManager.h"
#include "foundation/UILocalizedText.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Preferences.h"
#include "platform/io/Resources.h"
#include "platform/text/Font.h"
#include "platform/text/Utf8.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LocaleEnvironment.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace
{

using Platform::LogLevel;
using Platform::Preferences;

// A fresh preference store and a chosen device language for each test; the
// manager's shared state starts over.
class LocalizedManagerTest : public TestSupport::EngineFixture
{
protected:
    // The data folder comes first so that deleting the preferences touches only the temporary
    // store. The empty code, null manager and cleared name label remove what an earlier test left
    // in the static members.
    void SetUp() override
    {
        Platform::DataFolder::SetPath(data.Path());
        Preferences::DeleteAll();
        TestSupport::LocaleEnvironment::SetLocale("en_GB.UTF-8");
        LocalizedManager::SetStringCode("");
        LocalizedManager::SetCurrent(nullptr);
        LocalizedManager::currentName = {};
        recorder = LocalizedManager::onSetLocalized.Add([this](bool status) { raised.push_back(status); });
    }

    // The recorder captures this fixture and the name label belongs to its scene, so both are
    // detached before they are destroyed. The resource root goes back to the default because
    // UseDocuments may have pointed it at a folder that is about to go.
    void TearDown() override
    {
        LocalizedManager::onSetLocalized.Remove(recorder);
        LocalizedManager::currentName = {};
        Platform::Resources::SetRoot({});
        Platform::DataFolder::SetPath({});
    }

    // A manager in the scene, loaded before the first frame.
    void StartManager()
    {
        scene().CreateObject("Localization").AddComponent<LocalizedManager>();
        engine.Load();
    }

    UILocalizedText& AddWidget(const std::string& name, const std::string& key, bool active = true)
    {
        Platform::GameObject& object = scene().CreateObject(name);
        // The state is set before the components are added, so a hidden widget has never been
        // active when the manager loads.
        object.SetActive(active);
        object.AddComponent<Platform::Text>();
        UILocalizedText& widget = *object.AddComponent<UILocalizedText>();
        widget.key = key;
        return widget;
    }

    static std::string Shown(const UILocalizedText& widget)
    {
        return widget.GetComponent<Platform::Text>()->text;
    }

    // An assets folder of our own, holding the given language documents.
    void UseDocuments(const std::vector<std::pair<std::string, std::string>>& documents)
    {
        std::filesystem::create_directories(assets / "localize");
        for (const auto& [code, text] : documents)
        {
            // The stream is a temporary that closes at the end of the statement, so the document
            // is fully written before anything reads it. With no documents given, the folder
            // exists but is empty.
            std::ofstream(assets / "localize" / (code + ".json")) << text;
        }
        // This replaces the built-in documents for the rest of the test, so it must be called
        // before StartManager.
        Platform::Resources::SetRoot(assets.Path());
    }

    TestSupport::TempFolder data;
    TestSupport::TempFolder assets;
    TestSupport::LocaleEnvironment locale;
    TestSupport::LogCapture log;
    std::vector<bool> raised;
    Platform::EventId recorder = 0;
};

// For Chinese an explicit script decides first, so zh_Hans_HK is simplified although zh_HK is
// traditional; with neither script nor a known region it is simplified. For the other languages
// the region is ignored, so fr_CA gives fr-FR. A language without a document, the C locale and an
// empty locale give English.
TEST(LocalizedManagerDevice, TheDeviceLanguageChoosesTheCode)
{
    struct Case
    {
        const char* locale;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"zh_TW.UTF-8", "zh-Hant"},
        {"zh_HK", "zh-Hant"},
        {"zh_Hant", "zh-Hant"},
        {"zh_CN.UTF-8", "zh-Hans"},
        {"zh", "zh-Hans"},
        {"zh_Hans_HK", "zh-Hans"},
        {"fr_CA", "fr-FR"},
        {"de_AT", "de-DE"},
        {"id_ID", "id-ID"},
        {"ja_JP", "ja-JP"},
        {"ko_KR", "ko-KR"},
        {"pt_PT", "pt-BR"},
        {"ru_RU", "ru-RU"},
        {"es_MX", "es-ES"},
        {"vi_VN", "vi-VN"},
        {"it_IT", "en-UK"},
        {"en_US", "en-UK"},
        {"C", "en-UK"},
        {"", "en-UK"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(LocalizedManager::CodeForLocale(Platform::ParseLocale(c.locale)), c.code) << c.locale;
    }
}

TEST_F(LocalizedManagerTest, AFirstStartTakesTheDeviceLanguageAndStoresIt)
{
    TestSupport::LocaleEnvironment::SetLocale("zh_TW.UTF-8");
    // Before a language is loaded a lookup gives dots and not the key.
    EXPECT_EQ(LocalizedManager::Key("base_Loading"), "...");

    StartManager();

    EXPECT_EQ(LocalizedManager::stringCode(), "zh-Hant");
    EXPECT_EQ(Preferences::GetString("localize"), "zh-Hant");
    EXPECT_EQ(LocalizedManager::Key("base_Loading"), "載入中... ");
    EXPECT_EQ(LocalizedManager::Current()->name, "中國");
    EXPECT_EQ(raised, std::vector<bool>{true});
    // Saved at once, not only at the next save.
    EXPECT_TRUE(std::filesystem::exists(data / std::string(Preferences::FileName)));
}

TEST_F(LocalizedManagerTest, TheStoredChoiceWinsOverTheDevice)
{
    TestSupport::LocaleEnvironment::SetLocale("ja_JP.UTF-8");
    // Stored before the start, and different from the device's Japanese, so the result shows which
    // one was used.
    Preferences::SetString("localize", "de-DE");
    StartManager();
    EXPECT_EQ(LocalizedManager::stringCode(), "de-DE");
    EXPECT_EQ(LocalizedManager::Key("base_Play"), "Spielen");

    // Asking for no language later takes the device's, stored and loaded alike.
    LocalizedManager::SetLocalized("");
    EXPECT_EQ(LocalizedManager::stringCode(), "ja-JP");
    EXPECT_EQ(Preferences::GetString("localize"), "ja-JP");
    EXPECT_EQ(LocalizedManager::Key("base_Play"), "プレイ");
}

TEST_F(LocalizedManagerTest, ACodeWithoutADocumentFallsBackToEnglishAndStoresIt)
{
    // Italian is a valid stored choice but has no document, which leads to the fallback. The
    // fallback replaces the stored value, so the next start goes straight to English.
    Preferences::SetString("localize", "it-IT");
    StartManager();

    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Cannot find file! it-IT.json"));
    EXPECT_EQ(LocalizedManager::stringCode(), "en-UK");
    EXPECT_EQ(Preferences::GetString("localize"), "en-UK");
    EXPECT_EQ(LocalizedManager::Key("base_Play"), "Play");
    // English loads (true) inside the fallback, then the fallback reports.
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
    EXPECT_EQ(LocalizedManager::Current()->code, "en-UK");
}

TEST_F(LocalizedManagerTest, AnUnreadableDocumentCountsAsMissing)
{
    // Two ways to be unreadable: the German text is cut off and is not valid JSON, while the
    // French is valid JSON but has no items list. Both must end like a missing document.
    UseDocuments({{"de-DE", "{\"items\": [ {\"key\": "},
                  {"fr-FR", "{\"texts\": []}"},
                  {"en-UK", R"({"items": [{"key": "base_Play", "value": "Play"}]})"}});
    StartManager();
    for (const char* code : {"de-DE", "fr-FR"})
    {
        // Cleared on each pass, so that the pair of events belongs to this code alone and not to
        // the start or the pass before.
        raised.clear();
        LocalizedManager::SetLocalized(code);
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string(code) + " is not a language document")) << code;
        EXPECT_EQ(LocalizedManager::stringCode(), "en-UK") << code;
        EXPECT_EQ(LocalizedManager::Key("base_Play"), "Play") << code;
        EXPECT_EQ(raised, (std::vector<bool>{true, false})) << code;
    }
}

TEST_F(LocalizedManagerTest, WithoutEnglishEveryLookupIsDots)
{
    // With no English document there is nothing left to fall back to: the manager logs an error,
    // raises no event and stays without texts.
    UseDocuments({});
    StartManager();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "!!! Cannot find file! en-UK.json in Resources folder"));
    EXPECT_EQ(LocalizedManager::Key("base_Loading"), "...");
    EXPECT_TRUE(raised.empty());
}

TEST_F(LocalizedManagerTest, AMissingKeyReadsAsTheKeyWithoutItsPrefixAndIsLogged)
{
    StartManager();
    const Platform::GameObject& object = scene().CreateObject("PlayButton");

    // The prefix is removed wherever it occurs, not only at the start: "base_Nobase_Such" becomes
    // "NoSuch". The log uses the shortened key and the current code.
    EXPECT_EQ(LocalizedManager::Key("base_Nobase_Such"), "NoSuch");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[LocalizationHelper] NoSuch not found en-UK"));
    log.Clear();
    // The object passed in serves only the log, where its name is added so that the faulty scene
    // object can be found.
    EXPECT_EQ(LocalizedManager::Key("base_Missing", &object), "Missing");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[LocalizationHelper] Missing not found en-UK PlayButton"));
}

TEST_F(LocalizedManagerTest, TheFirstOfTwoItemsWithOneKeyStaysAndBadItemsAreSkipped)
{
    // Six items: a good one, a repeat of its key, three that are malformed in different ways, and
    // another good one last to show that loading goes on after the bad ones. Two entries are left.
    UseDocuments({{"en-UK", R"({"items": [
        {"key": "base_Loading", "value": "first"},
        {"key": "base_Loading", "value": "second"},
        {"key": "base_Number", "value": 5},
        {"value": "no key"},
        "not an item",
        {"key": "base_Play", "value": "Play"}]})"}});
    StartManager();

    EXPECT_EQ(LocalizedManager::Key("base_Loading"), "first");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[LocalizationHelper] SetLocalized: base_Loading is EXIT"));
    EXPECT_EQ(LocalizedManager::Key("base_Play"), "Play");
    EXPECT_EQ(LocalizedManager::localizedData().size(), 2u);
    int skipped = 0;
    for (const TestSupport::LogEntry& entry : log.Entries())
    {
        // The repeated key is logged with the same prefix, so its ending is used to leave it out.
        // That brings four matching errors down to the three malformed items.
        if (entry.level == LogLevel::Error &&
            entry.message.starts_with("[LocalizationHelper] SetLocalized: ") &&
            !entry.message.ends_with(" is EXIT"))
        {
            ++skipped;
        }
    }
    EXPECT_EQ(skipped, 3);
    // Bad items don't make the load fail; it still reports success, once.
    EXPECT_EQ(raised, std::vector<bool>{true});
}

TEST_F(LocalizedManagerTest, CyclingWrapsAtBothEndsAndShowsTheLanguageName)
{
    Platform::GameObject& label = scene().CreateObject("LanguageName");
    Platform::Text& name = *label.AddComponent<Platform::Text>();
    // Assigned before the start, so that the first load already writes the language name into it.
    LocalizedManager::currentName = &name;
    Preferences::SetString("localize", "zh-Hant");
    StartManager();
    EXPECT_EQ(name.text, "中國");

    struct Step
    {
        int step;
        const char* code;
        const char* name;
    };
    // Steps add up from row to row, over twelve languages with English at 0 and traditional
    // Chinese at 11. From 11, one step wraps to 0; -1 goes back to 11; -11 gives 0; 13 gives 1,
    // German; -15 gives -14, which wraps to 10, simplified Chinese. A step of 0 stays there.
    // Reordering the language list changes these results.
    const std::vector<Step> steps = {
        {1, "en-UK", "English"},  {-1, "zh-Hant", "中國"},  {-11, "en-UK", "English"},
        {13, "de-DE", "Deutsch"}, {-15, "zh-Hans", "中国"}, {0, "zh-Hans", "中国"},
    };
    for (const Step& s : steps)
    {
        LocalizedManager::NextLanguage(s.step);
        EXPECT_EQ(LocalizedManager::stringCode(), s.code) << s.step;
        EXPECT_EQ(Preferences::GetString("localize"), s.code) << s.step;
        EXPECT_EQ(name.text, s.name) << s.step;
    }
}

TEST_F(LocalizedManagerTest, WidgetsFollowTheLanguageInTheirStyle)
{
    UILocalizedText& play = AddWidget("Play", "base_Play");
    UILocalizedText& record = AddWidget("Record", "base_NewRecord");
    record.textStyle = UILocalizedText::TextStyle::ToUpper;
    UILocalizedText& hidden = AddWidget("Hidden", "base_Quit", false);
    UILocalizedText& unkeyed = AddWidget("Unkeyed", "");
    // With an empty key the widget must leave its text alone, whatever language is loaded.
    unkeyed.GetComponent<Platform::Text>()->text = "kept";
    StartManager();
    EXPECT_EQ(Shown(play), "Play");

    LocalizedManager::SetLocalized("ru-RU");
    EXPECT_EQ(Shown(play), "Играть");
    // In this style the Russian text is expected in small letters.
    EXPECT_EQ(Shown(record), "новый рекорд!");
    EXPECT_EQ(Shown(unkeyed), "kept");

    // An inactive widget catches up when it becomes active.
    EXPECT_EQ(Shown(hidden), "");
    // The language was changed while this widget was inactive, so becoming active has to fetch the
    // text again.
    hidden.gameObject().SetActive(true);
    EXPECT_EQ(Shown(hidden), "Выйти");

    // A new key shows at once, without a new load.
    play.SetKey("base_Retry");
    EXPECT_EQ(Shown(play), "Ещё раз");

    // A destroyed widget is dropped, not touched, by the next load.
    scene().Destroy(record.gameObject());
    // Gives the engine a frame to carry out the destruction before the next load goes through the
    // widgets. The record reference must not be used after this.
    Frames(1);
    LocalizedManager::SetLocalized("ko-KR");
    EXPECT_EQ(Shown(play), "다시 하기");
}

TEST_F(LocalizedManagerTest, AWidgetWithoutATextElementIsHarmless)
{
    UILocalizedText& bare = *scene().CreateObject("Bare").AddComponent<UILocalizedText>();
    bare.key = "base_Play";
    StartManager();
    // Without a text element there is nothing to write to, but the key is still stored and can be
    // read back.
    EXPECT_EQ(bare.uiText(), nullptr);
    bare.SetKey("base_Home");
    EXPECT_EQ(bare.Key(), "base_Home");
}

TEST_F(LocalizedManagerTest, AChineseTextMeasuresWithTheRealFontWidth)
{
    Preferences::SetString("localize", "zh-Hans");
    StartManager();
    const std::string text = LocalizedManager::Key("base_PleaseWait");
    // Stops here if the text differs, since the width limits below hold only for exactly four
    // full-width characters.
    ASSERT_EQ(text, "请稍候！");
    const auto font = Platform::Font::Default();
    constexpr int kSize = 24;
    // At size 24 the accepted width runs from 4 × 0.85 × 24 = 81.6 to 4 × 1.15 × 24 = 110.4.
    const float width = font->Measure(text, kSize).width;
    // Four full-width glyphs of the Chinese font, about one em each.
    EXPECT_GE(width, 4 * 0.85f * kSize);
    EXPECT_LE(width, 4 * 1.15f * kSize);
    EXPECT_EQ(font->Find(U'请').face, 1);
}

// The built-in documents: one per language, each with the keys of the
// English one in its order, every text drawable by the game's font.
TEST(LocalizedDocuments, EveryLanguageHasEveryKeyInDrawableText)
{
    // The two lists grow together, so one index fits both. A failed ASSERT leaves only this lambda
    // and not the test; the lists then stay empty and the comparison with the English keys fails
    // too. Malformed JSON or a missing field throws, which also fails the test.
    const auto readKeys =
        [](const std::string& code, std::vector<std::string>& keys, std::vector<std::string>& values)
    {
        const std::optional<std::string> text =
            Platform::Resources::ReadText(std::string(LocalizedManager::ResourceFolder) + code);
        ASSERT_TRUE(text) << code;
        const nlohmann::json document = nlohmann::json::parse(*text);
        for (const nlohmann::json& item : document.at("items"))
        {
            keys.push_back(item.at("key").get<std::string>());
            values.push_back(item.at("value").get<std::string>());
        }
    };
    std::vector<std::string> englishKeys;
    std::vector<std::string> englishValues;
    readKeys("en-UK", englishKeys, englishValues);
    // The keys the game's code asks for, and the toggle labels' defaults.
    for (const char* key :
         {"base_Loading", "base_PleaseWait", "base_DownloadFirstTime", "base_DownloadTimeOut",
          "base_PleaseCheckYourInternetConnection", "base_SomethingWrongs", "base_Quality_0",
          "base_Quality_1", "base_Quality_2", "base_Quality_3", "On", "Off"})
    {
        EXPECT_NE(std::find(englishKeys.begin(), englishKeys.end(), key), englishKeys.end()) << key;
    }
    // A set drops repeats, so equal sizes mean that no English key occurs twice. The other
    // languages must match this list exactly, which extends the rule to them.
    EXPECT_EQ(std::set<std::string>(englishKeys.begin(), englishKeys.end()).size(), englishKeys.size());

    const auto font = Platform::Font::Default();
    for (const LocalizationCode& language : LocalizedManager::languages())
    {
        std::vector<std::string> keys;
        std::vector<std::string> values;
        readKeys(language.code, keys, values);
        // Comparing the vectors checks the order as well as the content, so a new key has to go in
        // the same place in each document.
        EXPECT_EQ(keys, englishKeys) << language.code;
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            EXPECT_FALSE(values[i].empty()) << language.code << " " << keys[i];
        }
        // The language's own name is shown to players too, so it joins the drawable check. It is
        // added after the loop above because it has no key at the same index.
        values.push_back(language.name);
        for (const std::string& value : values)
        {
            for (char32_t c : Platform::Utf8::Decode(value))
            {
                // Checked apart from the font, since a replacement character marks text that could
                // not be decoded even if the font can draw it.
                EXPECT_NE(c, Platform::Utf8::kReplacementCharacter) << language.code << ": " << value;
                EXPECT_TRUE(font->Covers(c))
                    << language.code << ": " << value << " U+" << std::hex << static_cast<unsigned>(c);
            }
        }
    }
}

} // namespace
