/*
 * Holds the one process-wide set of services and hands out its members. Bind fills the gaps of a
 * new set from a fresh desktop set and swaps it in; the getters all go through Read. Both sides
 * take the same mutex, so a reader sees either the old binding or the new one, not a mixture
 * within one call.
 */
#include "platform/services/Services.h"

#include "platform/services/DesktopServices.h"

#include <mutex>

namespace Platform
{

namespace
{

std::mutex servicesMutex;

// Built on first use, so nothing depends on static initialisation order. Callers must hold
// servicesMutex, because the reference gives direct access to the shared set.
ServiceSet& Bound()
{
    static ServiceSet set = DesktopServices();
    return set;
}

// The member pointer picks the slot. Returning a copy of the shared pointer keeps the service
// alive for its caller even when a later Bind replaces it.
template <typename T> std::shared_ptr<T> Read(std::shared_ptr<T> ServiceSet::*member)
{
    std::lock_guard lock(servicesMutex);
    return Bound().*member;
}

template <typename T> void Fill(std::shared_ptr<T>& slot, std::shared_ptr<T> fallback)
{
    if (!slot)
    {
        slot = std::move(fallback);
    }
}

} // namespace

void Services::Bind(ServiceSet set)
{
    // The desktop set is built and the gaps filled before the lock is taken, so readers wait only
    // for the final move.
    ServiceSet desktop = DesktopServices();
    Fill(set.helpers, desktop.helpers);
    Fill(set.facts, desktop.facts);
    Fill(set.app, desktop.app);
    Fill(set.analytics, desktop.analytics);
    Fill(set.messaging, desktop.messaging);
    Fill(set.remoteConfig, desktop.remoteConfig);
    Fill(set.picker, desktop.picker);
    Fill(set.attribution, desktop.attribution);
    Fill(set.social, desktop.social);
    Fill(set.ads, desktop.ads);
    Fill(set.engineAnalytics, desktop.engineAnalytics);
    Fill(set.games, desktop.games);
    std::lock_guard lock(servicesMutex);
    Bound() = std::move(set);
}

ServiceSet Services::Current()
{
    std::lock_guard lock(servicesMutex);
    return Bound();
}

std::shared_ptr<HelperRuntime> Services::helpers()
{
    return Read(&ServiceSet::helpers);
}
std::shared_ptr<RuntimeFacts> Services::facts()
{
    return Read(&ServiceSet::facts);
}
std::shared_ptr<AppServices> Services::app()
{
    return Read(&ServiceSet::app);
}
std::shared_ptr<AnalyticsService> Services::analytics()
{
    return Read(&ServiceSet::analytics);
}
std::shared_ptr<MessagingService> Services::messaging()
{
    return Read(&ServiceSet::messaging);
}
std::shared_ptr<RemoteConfigService> Services::remoteConfig()
{
    return Read(&ServiceSet::remoteConfig);
}
std::shared_ptr<FilePicker> Services::picker()
{
    return Read(&ServiceSet::picker);
}
std::shared_ptr<AttributionService> Services::attribution()
{
    return Read(&ServiceSet::attribution);
}
std::shared_ptr<SocialService> Services::social()
{
    return Read(&ServiceSet::social);
}
std::shared_ptr<AdMediation> Services::ads()
{
    return Read(&ServiceSet::ads);
}
std::shared_ptr<EngineAnalytics> Services::engineAnalytics()
{
    return Read(&ServiceSet::engineAnalytics);
}
std::shared_ptr<GamesService> Services::games()
{
    return Read(&ServiceSet::games);
}

} // namespace Platform
