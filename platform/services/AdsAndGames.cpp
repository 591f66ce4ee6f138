/*
 * Keeps one process-wide set of services behind a mutex. Each getter hands out the bound member,
 * or its desktop form when that member is null, so a set may be bound in part.
 */
#include "platform/services/AdsAndGames.h"

#include "platform/services/DesktopAdsAndGames.h"

#include <mutex>

namespace Platform
{

namespace
{

std::mutex mutex;
AdsAndGamesSet bound;

// The desktop forms, made once, for members nobody bound.
const AdsAndGamesSet& Desktop()
{
    static const AdsAndGamesSet set = DesktopAdsAndGamesSet();
    return set;
}

} // namespace

void AdsAndGames::Bind(AdsAndGamesSet set)
{
    std::lock_guard lock(mutex);
    bound = std::move(set);
}

std::shared_ptr<AdMediation> AdsAndGames::ads()
{
    std::lock_guard lock(mutex);
    // The pointer is copied under the lock, so a caller's service outlives a later Bind.
    return bound.ads ? bound.ads : Desktop().ads;
}

std::shared_ptr<EngineAnalytics> AdsAndGames::engineAnalytics()
{
    std::lock_guard lock(mutex);
    return bound.engineAnalytics ? bound.engineAnalytics : Desktop().engineAnalytics;
}

std::shared_ptr<GamesService> AdsAndGames::games()
{
    std::lock_guard lock(mutex);
    return bound.games ? bound.games : Desktop().games;
}

} // namespace Platform
