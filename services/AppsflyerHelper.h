#pragma once
// AppsflyerHelper: the attribution service's start-up, the profile snapshot
// events, and per-event counters kept in the preference store for the
// milestone events.
//
// Before its first frame it gives the service the developer key (devKey,
// from the deployment's settings; never logged), the debug switch and the
// application id, starts it with this object's name for its callbacks, and
// loads the counters. Log(id) counts the id and sends: for session and
// level_up one event with the count; for the six ad ids the plain event and
// then the milestone "<id>_<count>" (counts above 10 read "N"), thinned to
// every 5th count from 5 on for interstitials and videos and every 10th from
// 10 on for banners (the others only log "RETURN").
#include "platform/scene/Component.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

class UserData;

class AppsflyerHelper : public Platform::Component
{
public:
    // The member names are also the preference keys of the counters.
    enum class eventId : std::int32_t
    {
        ad_banner_show = 0,
        ad_banner_click = 1,
        ad_interstitial_show = 2,
        ad_interstitial_click = 3,
        ad_videorewared_show = 4,
        ad_videorewared_click = 5,
        session = 6,
        level_up = 7,
    };
    static std::string EventIdName(eventId id);

    // The deployment's setting (ServicesSettings::attributionDevKey).
    AppsflyerHelper();

    // The developer key; never logged.
    std::string devKey;
    // The engine runs one scene that is never unloaded.
    bool dontDestroyOnLoad = true;

    static inline AppsflyerHelper* instance = nullptr;
    static inline std::string TAG;
    static inline std::optional<std::map<eventId, int>> eventDic;

    // The profile snapshot as the rich event eventName lower-cased; nothing
    // without an instance or a profile.
    static void LogUser(const std::string& eventName, UserData* user);
    // Adds 1 to the id's count and stores it (saved at once with autoSave);
    // 0 when the counters are missing or lack the id.
    static int SetEvent(eventId id, bool autoSave);
    static void Log(eventId id);
    static void LoadEvent();
    static void SaveEvent();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
};
