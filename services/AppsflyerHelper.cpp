/*
 * Counts ad, session and level-up events in the preference store and sends them, with snapshots of
 * the player's profile, to the attribution service. The static members instance, TAG and eventDic
 * are shared by all callers: creation sets the first two, and the start step configures the
 * service and then fills eventDic from the stored counts. Log needs that fill, because it raises
 * the count through SetEvent and builds its event names from the result. The event names double as
 * preference keys, so renaming one would orphan its stored count.
 */
#include "services/AppsflyerHelper.h"

#include "data/DateTimeConverter.h"
#include "data/UserData.h"
#include "foundation/DebugMode.h"
#include "platform/core/Log.h"
#include "platform/io/Preferences.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Services.h"
#include "services/ServicesSettings.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>

namespace
{

// LoadEvent builds the counter map from this list alone, and SetEvent refuses an id the map lacks.
// A new enum member must therefore be added here too, or its count stays 0.
constexpr std::array<AppsflyerHelper::eventId, 8> kAllIds = {AppsflyerHelper::eventId::ad_banner_show,
                                                             AppsflyerHelper::eventId::ad_banner_click,
                                                             AppsflyerHelper::eventId::ad_interstitial_show,
                                                             AppsflyerHelper::eventId::ad_interstitial_click,
                                                             AppsflyerHelper::eventId::ad_videorewared_show,
                                                             AppsflyerHelper::eventId::ad_videorewared_click,
                                                             AppsflyerHelper::eventId::session,
                                                             AppsflyerHelper::eventId::level_up};

std::string Lower(std::string text)
{
    // std::tolower is undefined for negative values other than EOF, so the lambda takes each char
    // as unsigned.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void Send(const std::string& name, const Platform::AttributionService::Values& values)
{
    Platform::Services::attribution()->SendEvent(name, values);
}

} // namespace

std::string AppsflyerHelper::EventIdName(eventId id)
{
    switch (id)
    {
    case eventId::ad_banner_show:
        return "ad_banner_show";
    case eventId::ad_banner_click:
        return "ad_banner_click";
    case eventId::ad_interstitial_show:
        return "ad_interstitial_show";
    case eventId::ad_interstitial_click:
        return "ad_interstitial_click";
    case eventId::ad_videorewared_show:
        return "ad_videorewared_show";
    case eventId::ad_videorewared_click:
        return "ad_videorewared_click";
    case eventId::session:
        return "session";
    case eventId::level_up:
        return "level_up";
    }
    return std::to_string(static_cast<int>(id));
}

AppsflyerHelper::AppsflyerHelper() : devKey(ServicesSettings::Load().attributionDevKey)
{
}

void AppsflyerHelper::OnCreate()
{
    TAG = "[" + gameObject().name() + "] ";
    instance = this;
}

void AppsflyerHelper::OnDestroy()
{
    // A newer object may have taken over instance in its own OnCreate, so only the object still
    // registered clears it. eventDic is left alone, which lets Log go on counting afterwards.
    if (instance == this)
    {
        instance = nullptr;
    }
}

void AppsflyerHelper::OnStart()
{
    try
    {
        const auto attribution = Platform::Services::attribution();
        const std::string appId = UIManager::appId();
        attribution->SetDebug(DebugMode::IsDebugMode());
        attribution->SetAppId(appId);
        attribution->Start(devKey, gameObject().name());
        Platform::Log::Info(TAG + " AppId: " + appId);
        // Comes last, so an exception above skips it and leaves eventDic as it was.
        LoadEvent();
    }
    catch (const std::exception& error)
    {
        Platform::Log::Error(TAG + " Init Exception: " + error.what());
    }
}

void AppsflyerHelper::LogUser(const std::string& eventName, UserData* user)
{
    if (instance == nullptr || user == nullptr)
    {
        return;
    }
    // A ratio of 86400 seconds makes the unit one day with fractions: 36 hours after the first
    // opening gives 1.5, sent as "1.5".
    const double days =
        std::chrono::duration<double, std::ratio<86400>>(DateTimeConverter::Now() - user->FistTimeOpen())
            .count();
    char daysText[32];
    std::snprintf(daysText, sizeof(daysText), "%.1f", days);
    Send(Lower(eventName), {{"session", std::to_string(user->Session())},
                            {"total_play", std::to_string(user->TotalPlay())},
                            {"total_ad_rewarded", std::to_string(user->TotalAdRewarded())},
                            {"total_ad_interstitial", std::to_string(user->TotalAdInterstitial())},
                            {"total_days_plays", daysText},
                            {"current_version", std::to_string(user->VersionCurrent())},
                            {"install_version", std::to_string(user->VersionInstall())},
                            {"ab_testing", user->ABTesting()}});
    Platform::Log::Info(TAG + "LogUser " + eventName);
}

int AppsflyerHelper::SetEvent(eventId id, bool autoSave)
{
    if (!eventDic)
    {
        return 0;
    }
    const auto found = eventDic->find(id);
    if (found == eventDic->end())
    {
        return 0;
    }
    // The map is raised first and the store gets the same number. Without autoSave the new value
    // waits for a later Save.
    const int count = ++found->second;
    Platform::Preferences::SetInt(EventIdName(id), count);
    if (autoSave)
    {
        Platform::Preferences::Save();
    }
    return count;
}

void AppsflyerHelper::Log(eventId id)
{
    if (instance == nullptr && !eventDic)
    {
        return;
    }
    try
    {
        // Counted and saved before anything is sent, so an exception from the service does not
        // lose the count.
        const int count = SetEvent(id, true);
        const std::string name = EventIdName(id);
        const std::string countText = std::to_string(count);
        Send(name, {{name, countText}});
        Platform::Log::Info(TAG + "Log " + name + " " + countText);
        if (id == eventId::session || id == eventId::level_up)
        {
            return;
        }
        // Names stay distinct up to 10 and then share one suffix: count 7 gives "_7", count 15
        // gives "_N", which Lower turns into "_n" when sent. The exact count still travels as the
        // parameter.
        const std::string text = name + "_" + (count <= 10 ? countText : std::string("N"));
        const auto value = static_cast<int>(id);
        // Relies on the two banner ids having the values 0 and 1.
        const bool banner = value <= 1;
        // Interstitials and videos pass at 1 to 5, then 10, 15, 20; banners at 1 to 10, then 20,
        // 30. A video at count 7 stops here, after its plain event has gone out, while a banner at
        // 7 goes on.
        if ((!banner && count >= 5 && count % 5 != 0) || (banner && count >= 10 && count % 10 != 0))
        {
            Platform::Log::Info(TAG + "Log " + text + " RETURN " + countText);
            return;
        }
        Send(Lower(text), {{name, countText}});
        Platform::Log::Info(TAG + "Log " + text + " " + countText);
    }
    catch (const std::exception& error)
    {
        Platform::Log::Error(TAG + "Log " + error.what());
    }
}

void AppsflyerHelper::LoadEvent()
{
    std::map<eventId, int> counts;
    for (const eventId id : kAllIds)
    {
        // The default 0 gives an id that was never counted an entry as well, which SetEvent needs
        // to find it.
        counts[id] = Platform::Preferences::GetInt(EventIdName(id), 0);
    }
    eventDic = std::move(counts);
}

void AppsflyerHelper::SaveEvent()
{
    if (!eventDic)
    {
        return;
    }
    for (const auto& [id, count] : *eventDic)
    {
        Platform::Preferences::SetInt(EventIdName(id), count);
    }
    Platform::Preferences::Save();
}
