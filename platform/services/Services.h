#pragma once
// Services: the outside services the game stands on (the helper classes,
// the runtime facts, the remote services, the picker, attribution, social,
// ad mediation, the engine's analytics and the games service), bound once
// at start-up.
//
// The command that chooses the backend binds the set for its machine
// (app/Backends); tests bind fakes. A member left empty, and every member
// before the first Bind, is the desktop form (DesktopServices.h), so a
// program that binds nothing runs as a desktop. The getters are safe from
// any thread; Bind belongs to start-up and to tests.
#include "platform/services/AdMediation.h"
#include "platform/services/EngineAnalytics.h"
#include "platform/services/FilePicker.h"
#include "platform/services/GamesService.h"
#include "platform/services/HelperRuntime.h"
#include "platform/services/MarketingServices.h"
#include "platform/services/RemoteServices.h"
#include "platform/services/RuntimeFacts.h"

#include <memory>

namespace Platform
{

struct ServiceSet
{
    std::shared_ptr<HelperRuntime> helpers;
    std::shared_ptr<RuntimeFacts> facts;
    std::shared_ptr<AppServices> app;
    std::shared_ptr<AnalyticsService> analytics;
    std::shared_ptr<MessagingService> messaging;
    std::shared_ptr<RemoteConfigService> remoteConfig;
    std::shared_ptr<FilePicker> picker;
    std::shared_ptr<AttributionService> attribution;
    std::shared_ptr<SocialService> social;
    std::shared_ptr<AdMediation> ads;
    std::shared_ptr<EngineAnalytics> engineAnalytics;
    std::shared_ptr<GamesService> games;
};

class Services
{
public:
    static void Bind(ServiceSet set);
    // The set bound now, every member filled (a binding that replaces a few
    // members starts from it).
    static ServiceSet Current();

    static std::shared_ptr<HelperRuntime> helpers();
    static std::shared_ptr<RuntimeFacts> facts();
    static std::shared_ptr<AppServices> app();
    static std::shared_ptr<AnalyticsService> analytics();
    static std::shared_ptr<MessagingService> messaging();
    static std::shared_ptr<RemoteConfigService> remoteConfig();
    static std::shared_ptr<FilePicker> picker();
    static std::shared_ptr<AttributionService> attribution();
    static std::shared_ptr<SocialService> social();
    static std::shared_ptr<AdMediation> ads();
    static std::shared_ptr<EngineAnalytics> engineAnalytics();
    static std::shared_ptr<GamesService> games();
};

} // namespace Platform
