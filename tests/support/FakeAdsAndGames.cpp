/*
 * Fakes for the ad, analytics and games services that record what the game asks of them and answer
 * as a test has scripted. Ad calls are logged first and then passed to an optional hook, which
 * raises the mediation events through Respond() at once, later, on another thread or not at all.
 * Games calls answer immediately from plain fields. The call log and the analytics events are
 * guarded by mutexes and store the calling thread's id, so tests can check where a call came from.
 * FakeAdsAndGames binds all three for its lifetime.
 */
#include "tests/support/FakeAdsAndGames.h"

#include <algorithm>

namespace TestSupport
{

void CallLog::Record(std::string name, std::string argument)
{
    std::lock_guard lock(mutex);
    calls.push_back({std::move(name), std::move(argument), std::this_thread::get_id()});
}

std::vector<ServiceCall> CallLog::Calls() const
{
    // The caller gets a copy made under the lock, so it can go through the calls while other
    // threads keep recording.
    std::lock_guard lock(mutex);
    return calls;
}

int CallLog::Count(const std::string& name) const
{
    std::lock_guard lock(mutex);
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const ServiceCall& call) { return call.name == name; }));
}

void CallLog::Clear()
{
    std::lock_guard lock(mutex);
    calls.clear();
}

// Decides when and on which thread a scripted answer runs. The action is run with no lock held, so
// it may raise events whose handlers call back into this fake.
void FakeAdMediation::Respond(Answer answer, std::function<void()> action)
{
    switch (answer)
    {
    case Answer::AtOnce:
        action();
        break;
    case Answer::Late:
    {
        // Kept until ReleaseLate(). The actions made by the scripting methods capture this, so
        // they must be released while the fake is alive.
        std::lock_guard lock(lateMutex);
        late.push_back(std::move(action));
        break;
    }
    case Answer::Never:
        break;
    case Answer::WorkerThread:
        // The action runs on a different thread but has finished before Respond() returns. It must
        // not wait for anything the calling thread holds, or the join would never end.
        std::thread(std::move(action)).join();
        break;
    }
}

void FakeAdMediation::ReleaseLate()
{
    std::vector<std::function<void()>> taken;
    {
        std::lock_guard lock(lateMutex);
        // The list is emptied under the lock and the actions run after it is released. An action
        // that causes another late answer can then add it without locking twice; that answer waits
        // for the next ReleaseLate().
        taken.swap(late);
    }
    for (const auto& action : taken)
    {
        action();
    }
}

std::size_t FakeAdMediation::lateCount() const
{
    std::lock_guard lock(lateMutex);
    return late.size();
}

// Scripts the next loads to succeed. It sets the same hook as FailsInterstitialLoad(), so
// whichever was called last applies.
void FakeAdMediation::LoadsInterstitial(Answer answer)
{
    onLoadInterstitial = [this, answer]
    {
        Respond(answer,
                [this]
                {
                    // Set before the event, so a handler that asks IsInterstitialReady() at once
                    // gets true. With a late answer it stays unset until the release.
                    interstitialReady = true;
                    events.interstitialReady.Raise();
                });
    };
}

void FakeAdMediation::FailsInterstitialLoad(Answer answer)
{
    onLoadInterstitial = [this, answer]
    {
        // A failed load leaves interstitialReady as it was and raises only the failure event.
        Respond(answer, [this] { events.interstitialLoadFailed.Raise(Platform::AdError{509, "No fill"}); });
    };
}

void FakeAdMediation::ShowsInterstitial(Answer answer)
{
    onShowInterstitial = [this, answer](const std::string&)
    {
        // The ad is used up as soon as it is shown, whatever the answer mode, so even with
        // Answer::Never a new load is needed before another one is ready.
        interstitialReady = false;
        Respond(answer,
                [this]
                {
                    // Success comes before closing, both within one answer, so with a late answer
                    // no code can run between them except the handlers.
                    events.interstitialShowSucceeded.Raise();
                    events.interstitialClosed.Raise();
                });
    };
}

void FakeAdMediation::Init(const std::string& appKey, const std::vector<std::string>& adUnits)
{
    std::string units;
    for (const auto& unit : adUnits)
    {
        // The comma goes before each unit but the first: key "k" with units "a" and "b" is logged
        // as "k a,b", and with no units as "k " with a trailing space.
        units += (units.empty() ? "" : ",") + unit;
    }
    log.Record("Init", appKey + " " + units);
}

void FakeAdMediation::SetAdaptersDebug(bool enabled)
{
    log.Record("SetAdaptersDebug", enabled ? "true" : "false");
}

std::string FakeAdMediation::AdvertiserId()
{
    log.Record("AdvertiserId");
    return advertiserId;
}

void FakeAdMediation::SetUserId(const std::string& userId)
{
    log.Record("SetUserId", userId);
}

void FakeAdMediation::ValidateIntegration()
{
    log.Record("ValidateIntegration");
}

bool FakeAdMediation::IsRewardedVideoAvailable()
{
    // Queries are logged too, so a test can count how often the game polled.
    log.Record("IsRewardedVideoAvailable");
    return rewardedAvailable;
}

void FakeAdMediation::ShowRewardedVideo(const std::string& placementId)
{
    log.Record("ShowRewardedVideo", placementId);
    // Without a hook the call is only recorded and no event follows; calling an empty
    // std::function would throw.
    if (onShowRewarded)
    {
        onShowRewarded(placementId);
    }
}

void FakeAdMediation::LoadInterstitial()
{
    log.Record("LoadInterstitial");
    if (onLoadInterstitial)
    {
        onLoadInterstitial();
    }
}

bool FakeAdMediation::IsInterstitialReady()
{
    log.Record("IsInterstitialReady");
    return interstitialReady;
}

void FakeAdMediation::ShowInterstitial(const std::string& placementId)
{
    log.Record("ShowInterstitial", placementId);
    if (onShowInterstitial)
    {
        onShowInterstitial(placementId);
    }
}

void FakeAdMediation::OnApplicationPause(bool paused)
{
    log.Record("OnApplicationPause", paused ? "true" : "false");
}

void FakeEngineAnalytics::CustomEvent(const std::string& name, const Parameters& parameters)
{
    std::lock_guard lock(mutex);
    events.push_back({name, parameters, std::this_thread::get_id()});
}

std::vector<FakeEngineAnalytics::Sent> FakeEngineAnalytics::Events() const
{
    std::lock_guard lock(mutex);
    return events;
}

std::vector<std::string> FakeEngineAnalytics::Names() const
{
    std::lock_guard lock(mutex);
    std::vector<std::string> names;
    for (const auto& sent : events)
    {
        names.push_back(sent.name);
    }
    return names;
}

// Name, key and value must all match within one event. A name in one event and the parameter in
// another don't add up to a match.
bool FakeEngineAnalytics::Has(const std::string& name, const std::string& key, const Value& value) const
{
    std::lock_guard lock(mutex);
    return std::any_of(events.begin(), events.end(),
                       [&](const Sent& sent)
                       {
                           const auto found = sent.parameters.find(key);
                           // The end check comes before the value is read, since events without
                           // this key are searched as well.
                           return sent.name == name && found != sent.parameters.end() &&
                                  found->second == value;
                       });
}

int FakeEngineAnalytics::Count(const std::string& name) const
{
    std::lock_guard lock(mutex);
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const Sent& sent) { return sent.name == name; }));
}

void FakeEngineAnalytics::Clear()
{
    std::lock_guard lock(mutex);
    events.clear();
}

bool FakeGamesService::IsAuthenticated()
{
    log.Record("IsAuthenticated");
    return authenticated;
}

std::string FakeGamesService::UserName()
{
    log.Record("UserName");
    return userName;
}

void FakeGamesService::ReportScore(const std::string& leaderboardId, std::int64_t score,
                                   std::function<void(bool)> onDone)
{
    log.Record("ReportScore", leaderboardId + " " + std::to_string(score));
    // The callback is optional. When given, it reports success before ReportScore() returns; a
    // score of 120 for "board" is logged as "board 120".
    if (onDone)
    {
        onDone(true);
    }
}

// Answers in the order of the requested ids, before returning. With users a and b, asking for "b",
// "x", "a" logs "b,x,a" and yields b then a: the unknown id is skipped without an error, and a
// repeated id gives its user twice. onLoaded must be set.
void FakeGamesService::LoadUsers(const std::vector<std::string>& userIds, UsersAnswer onLoaded)
{
    std::string ids;
    std::vector<Platform::GamesUser> found;
    for (const std::string& id : userIds)
    {
        ids += (ids.empty() ? "" : ",") + id;
        for (const Platform::GamesUser& user : users)
        {
            if (user.id == id)
            {
                found.push_back(user);
            }
        }
    }
    log.Record("LoadUsers", ids);
    onLoaded(found);
}

void FakeGamesService::LoadFriends(FriendsAnswer onLoaded)
{
    log.Record("LoadFriends");
    // The flag and the list are passed on independently, so a test can report failure and still
    // deliver friends.
    onLoaded(friendsLoaded, friends);
}

FakeAdsAndGames::FakeAdsAndGames()
{
    // Starts from the current set and replaces three entries, so other services that are already
    // bound stay in place.
    Platform::ServiceSet set = Platform::Services::Current();
    set.ads = ads;
    set.engineAnalytics = analytics;
    set.games = games;
    Platform::Services::Bind(std::move(set));
}

FakeAdsAndGames::~FakeAdsAndGames()
{
    // The set is read again here, so services bound since construction are kept. The three entries
    // become null; whatever was bound before this object is not restored.
    Platform::ServiceSet set = Platform::Services::Current();
    set.ads = nullptr;
    set.engineAnalytics = nullptr;
    set.games = nullptr;
    Platform::Services::Bind(std::move(set));
}

} // namespace TestSupport
