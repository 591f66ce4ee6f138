#pragma once
// GamesService: the platform's games service (the signed-in player and the
// leaderboards), in neutral terms.
#include <cstdint>
#include <functional>
#include <string>

namespace Platform
{

class GamesService
{
public:
    virtual ~GamesService() = default;

    // The local user is signed in.
    virtual bool IsAuthenticated() = 0;
    // The signed-in user's display name; empty without one.
    virtual std::string UserName() = 0;
    // Reports a score to a leaderboard; onDone gets whether it was taken,
    // on the thread the service answers on.
    virtual void ReportScore(const std::string& leaderboardId, std::int64_t score,
                             std::function<void(bool)> onDone) = 0;
};

} // namespace Platform
