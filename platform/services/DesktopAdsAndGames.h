#pragma once
// The desktop forms of the ad-mediation SDK, the engine's analytics and the
// games service (part of DesktopServices). A desktop has no ad network, no built-in analytics service
// and no games service, so these answer as a platform without them does:
// - no ad is ever available or ready, and no ad event is ever raised, so
//   every wait of the game on an ad ends within its own time-out;
// - analytics events go nowhere;
// - nobody is signed in, a score is never taken, no player is ever loaded
//   and the friends cannot be.
#include "platform/services/AdMediation.h"
#include "platform/services/EngineAnalytics.h"
#include "platform/services/GamesService.h"

namespace Platform
{

class DesktopAdMediation : public AdMediation
{
public:
    void Init(const std::string& appKey, const std::vector<std::string>& adUnits) override;
    void SetAdaptersDebug(bool enabled) override;
    std::string AdvertiserId() override;
    void SetUserId(const std::string& userId) override;
    void ValidateIntegration() override;
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo(const std::string& placementId) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() override;
    void ShowInterstitial(const std::string& placementId) override;
    void OnApplicationPause(bool paused) override;
};

class DesktopEngineAnalytics : public EngineAnalytics
{
public:
    void CustomEvent(const std::string& name, const Parameters& parameters) override;
};

class DesktopGamesService : public GamesService
{
public:
    bool IsAuthenticated() override;
    std::string UserName() override;
    void ReportScore(const std::string& leaderboardId, std::int64_t score,
                     std::function<void(bool)> onDone) override;
    void LoadUsers(const std::vector<std::string>& userIds, UsersAnswer onLoaded) override;
    void LoadFriends(FriendsAnswer onLoaded) override;
};

} // namespace Platform
