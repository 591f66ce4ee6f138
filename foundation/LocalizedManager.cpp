/*
 * Keeps one table of texts for the current language and pushes it to the registered widgets. A
 * language change goes through SetLocalized, which settles and stores the code, then
 * LoadLocalized, which reads the document and has Fill parse it into the table, and ends in
 * UpdateAllText, where the widgets get their text through Key. A document that can't be used sends
 * the same path round once more with the default code. The state is static, so it is shared by all
 * managers and outlives them.
 */
#include "foundation/LocalizedManager.h"

#include "foundation/DebugMode.h"
#include "foundation/UILocalizedText.h"
#include "platform/core/Log.h"
#include "platform/io/Preferences.h"
#include "platform/io/Resources.h"

#include <algorithm>
#include <nlohmann/json.hpp>

Platform::Handle<Platform::Text> LocalizedManager::currentName;
LocalizedManager::SetLocalizedEvent LocalizedManager::onSetLocalized;
LocalizedManager* LocalizedManager::liveInstance = nullptr;
std::string LocalizedManager::code;
// Cache for Current(): points into the table of languages(), or is null when no entry has been
// matched.
const LocalizationCode* LocalizedManager::current = nullptr;
std::map<std::string, std::string> LocalizedManager::texts;
std::vector<Platform::Handle<UILocalizedText>> LocalizedManager::uiTextList;

namespace
{

constexpr std::string_view kTag = "[LocalizationHelper] ";

void RemoveAll(std::string& text, std::string_view part)
{
    // The search resumes at the place of the cut, so repeats in a row all go: "base_base_x"
    // becomes "x". part must not be empty, as an empty one is found again at the same place
    // without end.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
    {
        text.erase(at, part.size());
    }
}

} // namespace

const std::vector<LocalizationCode>& LocalizedManager::languages()
{
    // Built once and never changed, so pointers to its entries stay valid; Current and
    // NextLanguage rely on that.
    static const std::vector<LocalizationCode> table = {
        {"en-UK", "English"},    {"de-DE", "Deutsch"},    {"es-ES", "Español"}, {"fr-FR", "Français"},
        {"id-ID", "Indonesian"}, {"ja-JP", "日本"},       {"ko-KR", "한국어"},  {"pt-BR", "Português"},
        {"ru-RU", "Русский"},    {"vi-VN", "Tiếng Việt"}, {"zh-Hans", "中国"},  {"zh-Hant", "中國"},
    };
    return table;
}

void LocalizedManager::OnCreate()
{
    if (liveInstance == nullptr)
    {
        liveInstance = this;
    }
}

void LocalizedManager::OnStart()
{
    if (liveInstance != this || !loadAtStart)
    {
        return;
    }
    // With nothing stored this is empty, and SetLocalized then picks the language of the device.
    code = Platform::Preferences::GetString(PreferenceKey, "");
    SetLocalized(code);
}

void LocalizedManager::OnDestroy()
{
    if (liveInstance == this)
    {
        liveInstance = nullptr;
    }
}

std::string LocalizedManager::Key(std::string_view key, const Platform::GameObject* object)
{
    // With no table at all a missing key says nothing about the document, so this case gives a
    // placeholder and logs no error.
    if (liveInstance == nullptr || texts.empty())
    {
        return "...";
    }
    if (const auto found = texts.find(std::string(key)); found != texts.end())
    {
        return found->second;
    }
    std::string readable(key);
    // Makes the fallback fit to show: "base_Quality_2" becomes "Quality_2", both in the log and on
    // the label.
    RemoveAll(readable, "base_");
    std::string message = std::string(kTag) + readable + " not found " + code;
    if (object != nullptr)
    {
        message += " " + object->name();
    }
    DebugMode::LogError(message);
    return readable;
}

std::string LocalizedManager::CodeForLocale(const Platform::Locale& locale)
{
    const std::string& language = locale.language;
    if (language == "zh")
    {
        // A given script outweighs the territory: "zh" with Hans and TW is Simplified, while "zh"
        // with no script and TW is Traditional. With neither, it is Simplified.
        const bool traditional =
            locale.script == "Hant" ||
            (locale.script.empty() &&
             (locale.territory == "TW" || locale.territory == "HK" || locale.territory == "MO"));
        return traditional ? "zh-Hant" : "zh-Hans";
    }
    // Indonesian is listed twice because "in" is the older language code for "id".
    static const std::map<std::string, std::string, std::less<>> byLanguage = {
        {"de", "de-DE"}, {"es", "es-ES"}, {"fr", "fr-FR"}, {"id", "id-ID"}, {"in", "id-ID"},
        {"ja", "ja-JP"}, {"ko", "ko-KR"}, {"pt", "pt-BR"}, {"ru", "ru-RU"}, {"vi", "vi-VN"},
    };
    const auto found = byLanguage.find(language);
    return found != byLanguage.end() ? found->second : std::string(DefaultCode);
}

void LocalizedManager::StoreCode(std::string_view value)
{
    Platform::Preferences::SetString(PreferenceKey, value);
}

void LocalizedManager::SetLocalized(std::string_view value)
{
    // An empty code takes the device's language; the loaded code and the
    // stored one are always the same.
    code = value.empty() ? CodeForLocale(Platform::SystemLocale()) : std::string(value);
    StoreCode(code);
    Platform::Preferences::Save();
    LoadLocalized(code);
}

bool LocalizedManager::Fill(const std::string& document)
{
    // The last argument turns exceptions off, so broken JSON comes back as a discarded value,
    // which the next check catches.
    const nlohmann::json parsed = nlohmann::json::parse(document, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("items") ||
        !parsed["items"].is_array())
    {
        DebugMode::LogError(std::string(kTag) + "SetLocalized: " + code + " is not a language document");
        return false;
    }
    for (const nlohmann::json& item : parsed["items"])
    {
        // at() and get() throw on an item that lacks a member or holds something other than text.
        // Catching inside the loop costs that one item and keeps the rest.
        try
        {
            LocalizationItem entry{item.at("key").get<std::string>(), item.at("value").get<std::string>()};
            if (texts.contains(entry.key))
            {
                DebugMode::LogError(std::string(kTag) + "SetLocalized: " + entry.key + " is EXIT");
                continue;
            }
            texts.emplace(std::move(entry.key), std::move(entry.value));
        }
        catch (const nlohmann::json::exception& failure)
        {
            DebugMode::LogError(std::string(kTag) + "SetLocalized: " + failure.what());
        }
    }
    // True means that the document had the right shape, even if items were skipped or the list was
    // empty.
    return true;
}

void LocalizedManager::LoadLocalized(std::string_view value)
{
    // An empty code means the stored choice here, whereas in SetLocalized it means the device's
    // language.
    if (value.empty())
    {
        code = Platform::Preferences::GetString(PreferenceKey, DefaultCode);
    }
    else
    {
        code = value;
    }
    const std::string loading = code;
    // Cleared before filling, so that the duplicate check in Fill compares keys of this document
    // alone and no text of the old language remains.
    texts.clear();

    const std::optional<std::string> document =
        Platform::Resources::ReadText(std::string(ResourceFolder) + loading);
    if (document && Fill(*document))
    {
        onSetLocalized.Raise(true);
    }
    else
    {
        // A document that failed half-way leaves no half table behind.
        texts.clear();
        Platform::Log::Warning("Cannot find file! " + loading + ".json");
        StoreCode(DefaultCode);
        Platform::Preferences::Save();
        // This test ends the recursion, since a failing default code is not tried again. For
        // "it-IT" the nested call loads "en-UK" and raises true, then this call raises false, so
        // listeners hear both, in that order.
        if (loading != DefaultCode)
        {
            SetLocalized(DefaultCode);
            onSetLocalized.Raise(false);
        }
        else
        {
            DebugMode::LogError("!!! Cannot find file! " + loading + ".json in Resources folder");
        }
    }
    UpdateAllText();
}

void LocalizedManager::NextLanguage(int step)
{
    const LocalizationCode* language = Current();
    const std::vector<LocalizationCode>& list = languages();
    // A code outside the table has no position to step from, so the language stays as it is.
    if (language == nullptr || list.empty())
    {
        return;
    }
    // Signed on purpose, as step may be negative. With 12 languages, step -1 from index 0 gives -1
    // % 12 = -1, then 11, the last entry; step 1 from index 11 gives 0.
    const int count = static_cast<int>(list.size());
    // Valid only for a pointer into this table, so SetCurrent must be given an entry of
    // languages() or null.
    const int index = static_cast<int>(language - list.data());
    // Steps of any size wrap at both ends.
    const int next = ((index + step) % count + count) % count;
    // Set ahead of the load, whose refresh shows the language's name through Current(). If the
    // load falls back, the codes differ and Current() searches again.
    SetCurrent(&list[next]);
    SetLocalized(list[next].code);
}

const LocalizationCode* LocalizedManager::Current()
{
    // The cache follows the code: a language applied without SetCurrent (the
    // English fallback) must not leave the old language showing.
    if (current == nullptr || current->code != code)
    {
        const std::vector<LocalizationCode>& list = languages();
        const auto found = std::find_if(
            list.begin(), list.end(), [](const LocalizationCode& language) { return language.code == code; });
        current = found != list.end() ? &*found : nullptr;
    }
    return current;
}

void LocalizedManager::SetCurrent(const LocalizationCode* language)
{
    current = language;
}

void LocalizedManager::UpdateAllText()
{
    if (liveInstance != nullptr && currentName)
    {
        if (const LocalizationCode* language = Current())
        {
            currentName->text = language->name;
        }
    }
    // A widget destroyed since it registered is dropped, never touched; the
    // walk goes over a copy, so a refresh may register further widgets.
    std::erase_if(uiTextList,
                  [](const Platform::Handle<UILocalizedText>& widget) { return widget.IsGone(); });
    const std::vector<Platform::Handle<UILocalizedText>> widgets = uiTextList;
    for (const Platform::Handle<UILocalizedText>& widget : widgets)
    {
        // Asked again at its turn, because a widget in the copy may have gone while earlier ones
        // were refreshed.
        if (UILocalizedText* live = widget.Get())
        {
            UpdateText(*live);
        }
    }
}

void LocalizedManager::UpdateText(UILocalizedText& widget)
{
    // A widget without a key keeps the text it has, and no missing key is logged for it.
    if (widget.key.empty())
    {
        return;
    }
    widget.SetText(Key(widget.key, &widget.gameObject()));
}

void LocalizedManager::Register(UILocalizedText& widget)
{
    const Platform::Handle<UILocalizedText> handle(&widget);
    // A widget that registers twice is listed once, so a language change refreshes it once.
    if (handle && std::find(uiTextList.begin(), uiTextList.end(), handle) == uiTextList.end())
    {
        uiTextList.push_back(handle);
    }
}

void LocalizedManager::Unregister(UILocalizedText& widget)
{
    const Platform::Handle<UILocalizedText> handle(&widget);
    // Entries of widgets already gone are swept out on the same pass.
    std::erase_if(uiTextList, [&](const Platform::Handle<UILocalizedText>& entry)
                  { return entry.IsGone() || entry == handle; });
}
