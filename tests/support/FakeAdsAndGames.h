#pragma once
// Recording fakes of the ad-mediation SDK, the engine's analytics and the
// games service, bound for the lifetime of a FakeAdsAndGames.
//
// Every call is recorded with its name, its argument and the thread it came
// on. The SDK answers a load or a show the way the test asks (Respond):
// at once inside the call, late (kept until the test calls ReleaseLate,
// after the frames it wants), never, or from a worker thread (started and
// joined inside the call, so the answer has been raised off the main
// thread when the call returns).
#include "platform/services/Services.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport
{

struct ServiceCall
{
    std::string name;
    std::string argument;
    std::thread::id thread;
};

enum class Answer
{
    AtOnce,
    Late,
    Never,
    WorkerThread,
};

// Records calls, safe from any thread.
class CallLog
{
public:
    void Record(std::string name, std::string argument = "");
    std::vector<ServiceCall> Calls() const;
    // How many calls of this name.
    int Count(const std::string& name) const;
    void Clear();

private:
    mutable std::mutex mutex;
    std::vector<ServiceCall> calls;
};

class FakeAdMediation : public Platform::AdMediation
{
public:
    // What the SDK reports when asked.
    bool interstitialReady = false;
    bool rewardedAvailable = false;
    std::string advertiserId;

    // The SDK's reaction to each call; empty does nothing. Set them with
    // Respond, or by hand.
    std::function<void()> onLoadInterstitial;
    std::function<void(const std::string&)> onShowInterstitial;
    std::function<void(const std::string&)> onShowRewarded;

    // Runs action as answer says.
    void Respond(Answer answer, std::function<void()> action);
    // Raises every late answer, oldest first.
    void ReleaseLate();
    std::size_t lateCount() const;

    // Ready-made reactions: a load that makes an interstitial ready, one that
    // fails, and a show that succeeds and closes (using the ad up).
    void LoadsInterstitial(Answer answer);
    void FailsInterstitialLoad(Answer answer);
    void ShowsInterstitial(Answer answer);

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

    CallLog log;

private:
    mutable std::mutex lateMutex;
    std::vector<std::function<void()>> late;
};

class FakeEngineAnalytics : public Platform::EngineAnalytics
{
public:
    struct Sent
    {
        std::string name;
        Parameters parameters;
        std::thread::id thread;
    };

    void CustomEvent(const std::string& name, const Parameters& parameters) override;

    std::vector<Sent> Events() const;
    std::vector<std::string> Names() const;
    // True when an event of this name was sent with key = value.
    bool Has(const std::string& name, const std::string& key, const Value& value) const;
    // How many events of this name were sent.
    int Count(const std::string& name) const;
    void Clear();

private:
    mutable std::mutex mutex;
    std::vector<Sent> events;
};

class FakeGamesService : public Platform::GamesService
{
public:
    bool authenticated = false;
    std::string userName;
    // The players the service can load, and the friends' answer.
    std::vector<Platform::GamesUser> users;
    bool friendsLoaded = false;
    std::vector<Platform::GamesUser> friends;

    bool IsAuthenticated() override;
    std::string UserName() override;
    void ReportScore(const std::string& leaderboardId, std::int64_t score,
                     std::function<void(bool)> onDone) override;
    // Both answer at once.
    void LoadUsers(const std::vector<std::string>& userIds, UsersAnswer onLoaded) override;
    void LoadFriends(FriendsAnswer onLoaded) override;

    CallLog log;
};

// Binds the three fakes while it lives (the other services stay as they
// are bound); the desktop forms afterwards.
class FakeAdsAndGames
{
public:
    FakeAdsAndGames();
    ~FakeAdsAndGames();
    FakeAdsAndGames(const FakeAdsAndGames&) = delete;
    FakeAdsAndGames& operator=(const FakeAdsAndGames&) = delete;

    std::shared_ptr<FakeAdMediation> ads = std::make_shared<FakeAdMediation>();
    std::shared_ptr<FakeEngineAnalytics> analytics = std::make_shared<FakeEngineAnalytics>();
    std::shared_ptr<FakeGamesService> games = std::make_shared<FakeGamesService>();
};

} // namespace TestSupport
