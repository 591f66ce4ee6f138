// FirebaseHelper's analytics operations: the SDK-side typing and the events
// sent straight to the SDK.
#include "data/DataManager.h"
#include "data/UserData.h"
#include "foundation/DebugMode.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "services/FirebaseHelper.h"
#include "ui/UIAnimation.h"
#include "ui/UIManager.h"

#include <exception>

namespace
{

// The longest event name LogEvent lets through, counted in bytes because substr works on chars: a
// 40-byte name keeps its first 32.
constexpr std::size_t MaxNameLength = 32;

std::string ScreenName()
{
    const UIAnimation* screen = UIManager::CurScreen();
    return screen != nullptr ? screen->gameObject().name() : "MainScreen";
}

} // namespace

FirebaseHelper::SdkParameters FirebaseHelper::ToSdk(const AnalyticsData& data)
{
    SdkParameters parameters;
    parameters.reserve(data.size());
    for (const auto& [key, value] : data)
    {
        SdkValue typed;
        if (const auto* real = std::get_if<double>(&value))
        {
            typed = *real;
        }
        else if (const auto* whole = std::get_if<std::int64_t>(&value))
        {
            typed = *whole;
        }
        else if (const auto* text = std::get_if<std::string>(&value))
        {
            // An underscore marks a text as already in its final form: "Main_Menu" stays as it is,
            // while "MainMenu" becomes "main_menu".
            typed = text->find('_') != std::string::npos ? *text : ToLowerAscii(SplitInnerCapitals(*text));
        }
        else
        {
            // A bool has no SDK type: it goes as an empty text.
            typed = std::string();
        }
        // Nothing merges keys here: two that differ only in case would yield two entries with the
        // same key.
        parameters.emplace_back(ToLowerAscii(key), std::move(typed));
    }
    return parameters;
}

void FirebaseHelper::LogEvent(const std::string& eventName, const AnalyticsData& data)
{
    // The order of the tests matters: an empty name is reported only once the SDK is ready, but
    // also in debug mode, because the debug test comes after it.
    if (!IsReady())
    {
        return;
    }
    if (eventName.empty())
    {
        Platform::Log::Error("eventName IsNullOrEmpty");
        return;
    }
    if (DebugMode::IsDebugMode())
    {
        return;
    }
    SendToSdk(ToLowerAscii(eventName.substr(0, MaxNameLength)), ToSdk(data));
}

void FirebaseHelper::LogAds(AdZorEvent event, const std::string& placementName,
                            std::shared_ptr<const StageData> song)
{
    if (song == nullptr)
    {
        song = DataManager::CurrentStage();
    }
    if (song == nullptr)
    {
        return;
    }
    const std::string name = AdZorEventName(event);
    // These parameters are built already typed and bypass ToSdk, so placementName keeps its
    // capitals.
    SendToSdk(name, {{"song_id", song->id},
                     {"song_name", song->Name()},
                     {"screen", ScreenName()},
                     {"level", static_cast<std::int64_t>(song->index)},
                     {"type", placementName}});
    if (DebugMode::IsDebugMode())
    {
        Platform::Log::Info(name + " - " + placementName + " _ " + song->id);
    }
}

void FirebaseHelper::LogLevelUp(std::int64_t level)
{
    // SendToSdk does not check readiness itself, so the predefined events test it before calling.
    if (IsReady())
    {
        SendToSdk("level_up", {{"level", level}});
    }
}

void FirebaseHelper::LogEarnVirtualCurrency(std::int64_t value, const std::string& name)
{
    if (IsReady())
    {
        SendToSdk("earn_virtual_currency", {{"value", value}, {"virtual_currency_name", name}});
    }
}

void FirebaseHelper::LogSpendVirtualCurrency(std::int64_t value, const std::string& name)
{
    if (IsReady())
    {
        SendToSdk("spend_virtual_currency", {{"value", value}, {"virtual_currency_name", name}});
    }
}

void FirebaseHelper::SetUserData(const UserData* user)
{
    // The user serves only as a gate; the favourites are read from the DataManager catalogues.
    // They go through SetUser, which remembers them even when the SDK is not ready.
    if (user == nullptr)
    {
        return;
    }
    if (const auto stages = DataManager::StageDatas())
    {
        SetUser("Stage", stages->favoriteId());
    }
    if (const auto characters = DataManager::CharacterDatas())
    {
        SetUser("Character", characters->favoriteId());
    }
    if (const auto balloons = DataManager::BalloonDatas())
    {
        SetUser("Balloon", balloons->favoriteId());
    }
}

bool FirebaseHelper::IsAvailable()
{
    // Looks at the wrapper's own status, not at the dependency result that IsReady uses, so the
    // two can differ.
    return Status() == FirebaseStatus::Available;
}

void FirebaseHelper::SendToSdk(const std::string& name, const SdkParameters& parameters)
{
    // Fetching the service sits inside the try as well, so an exception there is logged too.
    // Callers get no sign of a failure.
    try
    {
        Platform::Services::analytics()->LogEvent(name, parameters);
    }
    catch (const std::exception& error)
    {
        Platform::Log::Error(std::string("[Firebase] LogEvent: ") + error.what());
    }
}

bool FirebaseHelper::IsReady()
{
    // 0 is the only dependency result that counts as ready. The field starts at 7, so this stays
    // false until 0 is stored.
    return instance.load() != nullptr && DependencyStatus() == 0;
}
