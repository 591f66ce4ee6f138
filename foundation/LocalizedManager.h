#pragma once
// LocalizedManager: the game's texts by key, in one of twelve languages.
//
// The language is the player's choice, kept under the preference key
// "localize", or else the device's language (the desktop's message locale,
// Platform::SystemLocale). Each language's texts are a built-in resource,
// "localize/<code>.json": a JSON object whose member "items" lists objects
// with a "key" and a "value".
//
// Rules a caller relies on:
// - Key(key) is "..." while no manager is in the scene or no text is loaded;
//   the stored text when the key is present; otherwise the key with every
//   "base_" removed, after an error log that names the key, the current code
//   and the asking object.
// - Loading replaces the whole table. Of two items with one key the first
//   stays (an error is logged); an item that is not a key and a text is
//   logged and skipped.
// - A code without a document (a stored "it-IT", say) falls back to "en-UK",
//   which is then stored; the fallback raises onSetLocalized(false). A
//   document that is not valid JSON is treated as missing.
// - Every load ends by refreshing every live UILocalizedText and the label
//   that shows the current language's name.
//
// The first manager created becomes the instance; it chooses and loads the
// language before its first frame when loadAtStart. Main thread only.
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/text/Locale.h"
#include "platform/ui/Graphic.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class UILocalizedText;

// A language: its code and its own name, shown to the player.
struct LocalizationCode
{
    LocalizationCode(std::string code, std::string name) : code(std::move(code)), name(std::move(name)) {}

    std::string code;
    std::string name;
};

// One text of a language document.
struct LocalizationItem
{
    std::string key;
    std::string value;
};

// A language document.
struct LocalizationData
{
    std::vector<LocalizationItem> items;
};

class LocalizedManager : public Platform::Component
{
public:
    using SetLocalizedEvent = Platform::Event<bool>;

    static constexpr std::string_view PreferenceKey = "localize";
    static constexpr std::string_view DefaultCode = "en-UK";
    static constexpr std::string_view ResourceFolder = "localize/";

    // Kept for scenes that carry the manager across loads; the engine has
    // one scene, so it changes nothing yet.
    bool dontDestroyOnLoad = false;
    bool loadAtStart = true;

    // The label that shows the current language's name (set by the scene).
    static Platform::Handle<Platform::Text> currentName;
    // Raised after each load: true when the asked document was loaded, false
    // when it was missing and English stood in.
    static SetLocalizedEvent onSetLocalized;

    static LocalizedManager* instance() { return liveInstance; }

    // The twelve languages, in the order the settings cycle through them.
    static const std::vector<LocalizationCode>& languages();
    // The loaded texts by key.
    static const std::map<std::string, std::string>& localizedData() { return texts; }

    // The text of a key; object, when given, is named in the missing-key log.
    static std::string Key(std::string_view key, const Platform::GameObject* object = nullptr);

    // Applies a language: an empty code chooses by the device's language.
    // Stores the code under "localize", saves, then loads it.
    static void SetLocalized(std::string_view code);
    // Loads a language's document (empty: the stored one) and refreshes the
    // texts.
    static void LoadLocalized(std::string_view code);
    // Moves step places through languages() from the current one, wrapping
    // at both ends, and applies it.
    static void NextLanguage(int step);

    // The language of stringCode, or nullptr when no language has that code.
    static const LocalizationCode* Current();
    static void SetCurrent(const LocalizationCode* language);
    static const std::string& stringCode() { return code; }
    static void SetStringCode(std::string_view value) { code = value; }

    static void UpdateAllText();
    static void UpdateText(UILocalizedText& widget);

    // The language code for a device locale: the game's languages by their
    // language (Chinese by its script or region), "en-UK" for every other.
    static std::string CodeForLocale(const Platform::Locale& locale);

    // The widgets that follow the language; UILocalizedText registers itself.
    static void Register(UILocalizedText& widget);
    static void Unregister(UILocalizedText& widget);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    // Fills the table from a document; false when it is not a readable one.
    static bool Fill(const std::string& document);
    static void StoreCode(std::string_view value);

    static LocalizedManager* liveInstance;
    static std::string code;
    static const LocalizationCode* current;
    static std::map<std::string, std::string> texts;
    static std::vector<Platform::Handle<UILocalizedText>> uiTextList;
};
