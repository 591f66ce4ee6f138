/*
 * Gives every call an immediate, harmless answer: commands do nothing, queries return false or
 * empty text, and requests with a callback report failure or an empty result. There is no state,
 * so calls may come in any order. Callbacks run inside the request itself, before it returns.
 */
#include "platform/services/DesktopAdsAndGames.h"

namespace Platform
{

void DesktopAdMediation::Init(const std::string& /*appKey*/, const std::vector<std::string>& /*adUnits*/)
{
}
void DesktopAdMediation::SetAdaptersDebug(bool /*enabled*/)
{
}
std::string DesktopAdMediation::AdvertiserId()
{
    return "";
}
void DesktopAdMediation::SetUserId(const std::string& /*userId*/)
{
}
void DesktopAdMediation::ValidateIntegration()
{
}
bool DesktopAdMediation::IsRewardedVideoAvailable()
{
    return false;
}
void DesktopAdMediation::ShowRewardedVideo(const std::string& /*placementId*/)
{
}
void DesktopAdMediation::LoadInterstitial()
{
}
bool DesktopAdMediation::IsInterstitialReady()
{
    return false;
}
void DesktopAdMediation::ShowInterstitial(const std::string& /*placementId*/)
{
}
void DesktopAdMediation::OnApplicationPause(bool /*paused*/)
{
}

void DesktopEngineAnalytics::CustomEvent(const std::string& /*name*/, const Parameters& /*parameters*/)
{
}

bool DesktopGamesService::IsAuthenticated()
{
    return false;
}
std::string DesktopGamesService::UserName()
{
    return "";
}
void DesktopGamesService::ReportScore(const std::string& /*leaderboardId*/, std::int64_t /*score*/,
                                      std::function<void(bool)> onDone)
{
    // The callback is optional, and calling an empty std::function would throw
    // std::bad_function_call.
    if (onDone)
    {
        onDone(false);
    }
}

void DesktopGamesService::LoadUsers(const std::vector<std::string>& /*userIds*/, UsersAnswer onLoaded)
{
    if (onLoaded)
    {
        // The answer carries no success flag here, so an empty result is the only sign that nobody
        // was loaded.
        onLoaded({});
    }
}

void DesktopGamesService::LoadFriends(FriendsAnswer onLoaded)
{
    if (onLoaded)
    {
        // False marks the request as failed, which tells it apart from a player without friends.
        onLoaded(false, {});
    }
}

} // namespace Platform
