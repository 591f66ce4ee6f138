#pragma once
// AdsAndGames: the ad-mediation SDK, the engine's analytics and the games
// service, bound once at start-up.
//
// The command that chooses the backend binds the set for its machine
// (app/Backends); tests bind fakes. A member left empty, and every member
// before the first Bind, is the desktop form (DesktopAdsAndGames.h), so a
// program that binds nothing runs as a desktop. The getters are safe from
// any thread; Bind belongs to start-up and to tests.
#include "platform/services/AdMediation.h"
#include "platform/services/EngineAnalytics.h"
#include "platform/services/GamesService.h"

#include <memory>

namespace Platform
{

struct AdsAndGamesSet
{
    std::shared_ptr<AdMediation> ads;
    std::shared_ptr<EngineAnalytics> engineAnalytics;
    std::shared_ptr<GamesService> games;
};

class AdsAndGames
{
public:
    static void Bind(AdsAndGamesSet set);

    static std::shared_ptr<AdMediation> ads();
    static std::shared_ptr<EngineAnalytics> engineAnalytics();
    static std::shared_ptr<GamesService> games();
};

} // namespace Platform
