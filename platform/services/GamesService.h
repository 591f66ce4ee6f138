#pragma once
// GamesService: the platform's games service (the signed-in player and the
// leaderboards), in neutral terms.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Platform
{

// A player of the games service.
struct GamesUser
{
    std::string id;
    std::string userName;
};

// One score of a leaderboard: whose it is and how the service shows it.
struct LeaderboardScore
{
    std::string userId;
    std::string formattedValue;
};

// A leaderboard as the service loaded it.
struct Leaderboard
{
    std::string id;
    std::string title;
    std::vector<LeaderboardScore> scores;
};

class GamesService
{
public:
    using UsersAnswer = std::function<void(std::vector<GamesUser>)>;
    using FriendsAnswer = std::function<void(bool loaded, std::vector<GamesUser>)>;

    virtual ~GamesService() = default;

    // The local user is signed in.
    virtual bool IsAuthenticated() = 0;
    // The signed-in user's display name; empty without one.
    virtual std::string UserName() = 0;
    // Reports a score to a leaderboard; onDone gets whether it was taken,
    // on the thread the service answers on.
    virtual void ReportScore(const std::string& leaderboardId, std::int64_t score,
                             std::function<void(bool)> onDone) = 0;
    // Loads the players of these ids; those it could not load are missing
    // from the answer, which may come on the service's thread.
    virtual void LoadUsers(const std::vector<std::string>& userIds, UsersAnswer onLoaded) = 0;
    // Loads the signed-in player's friends; the answer says whether it
    // could, and may come on the service's thread.
    virtual void LoadFriends(FriendsAnswer onLoaded) = 0;
};

} // namespace Platform
