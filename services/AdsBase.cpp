/*
 * Carries one ad request from its show call to its answer and ties the mediation SDK's events to
 * that path. RewardShow and InterShow store the placement, item id and callback, then report Show
 * and silence the music; the event handlers later read the stored values to log, report a status,
 * restore the music and answer. Subscriptions go through On, which holds the helper weakly and
 * records how to undo itself. A concrete helper has to set sdk before it subscribes, and OnDestroy
 * has to undo the subscriptions before it releases sdk.
 */
#include "services/AdsBase.h"

#include "platform/core/Log.h"
#include "platform/scene/MainThreadDispatcher.h"
#include "services/FirebaseHelper.h"

namespace
{

// Answers a pending callback once and clears it.
void Answer(AdCallback& pending, AdEvent code)
{
    // The callback leaves its slot before it runs, because it may start another show that stores a
    // new callback there. Clearing the slot after the call would wipe that new request.
    AdCallback callback = std::move(pending);
    // A moved-from std::function is valid but its content is unspecified, so the slot is emptied
    // explicitly.
    pending = nullptr;
    if (callback)
    {
        callback(code);
    }
}

} // namespace

bool HelperMissing(const void* helper, const std::string& message, const AdCallback& onSuccess)
{
    if (helper != nullptr)
    {
        return false;
    }
    Platform::Log::Error(message);
    if (onSuccess)
    {
        onSuccess(AdEvent::Fail);
    }
    return true;
}

// Status and music are settled before the answer. A callback that starts a new show would
// otherwise have its Show status and silenced music overwritten by the lines after it. With no
// request pending, the failure is still logged and reported, and Answer does nothing.
void AdsHelperBase::RewardOnLoadFailed(const std::string& /*error*/, const Platform::AdError& /*obj*/)
{
    RewardReadyFlag() = false;
    FirebaseHelper::LogAds(AdZorEvent::videoads_request_failed, "default");
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Fail, rewardPlacementName, rewardItemId);
    AdsManager::RestoreMusic();
    Answer(onRewardShowSuccess, AdEvent::Fail);
}

void AdsHelperBase::RewardOnShowFailed(const std::string& /*error*/, const Platform::AdError& /*obj*/)
{
    RewardReadyFlag() = false;
    FirebaseHelper::LogAds(AdZorEvent::videoads_show_failed, rewardPlacementName);
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Fail, rewardPlacementName, rewardItemId);
    AdsManager::RestoreMusic();
    Answer(onRewardShowSuccess, AdEvent::Fail);
}

void AdsHelperBase::RewardOnShowSuscess(const std::string& /*placement*/)
{
    // The SDK may grant on its own thread: nothing is touched before the
    // main thread takes the grant.
    std::weak_ptr<Platform::Component> self = weak_from_this();
    Platform::MainThreadDispatcher::Enqueue(
        [self]
        {
            // The queued task may run after the helper is gone. Locking keeps the object alive for
            // the rest of the task, and a helper already being destroyed is skipped too.
            const auto alive = self.lock();
            if (alive == nullptr || alive->isDestroying())
            {
                return;
            }
            auto& helper = static_cast<AdsHelperBase&>(*alive);
            // A repeated grant for the same show finds the slot empty, so it neither counts a
            // second success nor resets the play time again.
            if (helper.onRewardShowSuccess)
            {
                FirebaseHelper::LogAds(AdZorEvent::videoads_finish, helper.rewardPlacementName);
                AdsManager::SetStatus(AdType::VideoReward, AdEvent::Success, helper.rewardPlacementName,
                                      helper.rewardItemId);
                AdsManager::RestoreMusic();
            }
            Answer(helper.onRewardShowSuccess, AdEvent::Success);
        });
}

void AdsHelperBase::RewardOnClick(const std::string& /*placement*/)
{
    FirebaseHelper::LogAds(AdZorEvent::videoads_click, rewardPlacementName);
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Click, rewardPlacementName, rewardItemId);
}

// The pending callback is left alone here. The grant goes through the main-thread queue and may
// arrive after the close, and it still has to find its callback.
void AdsHelperBase::RewardOnClose()
{
    AdsManager::RestoreMusic();
    RewardLoad();
}

void AdsHelperBase::InterOnLoadFailed(const Platform::AdError& /*obj*/)
{
    InterReadyFlag() = false;
    FirebaseHelper::LogAds(AdZorEvent::fullads_request_failed, "default");
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Fail, interPlacemenetName, interItemId);
    AdsManager::RestoreMusic();
    Answer(onInterShowSuccess, AdEvent::Fail);
}

void AdsHelperBase::InterOnShowFailed(const Platform::AdError& /*obj*/)
{
    InterReadyFlag() = false;
    FirebaseHelper::LogAds(AdZorEvent::fullads_show_failed, "default");
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Fail, interPlacemenetName, interItemId);
    AdsManager::RestoreMusic();
    Answer(onInterShowSuccess, AdEvent::Fail);
}

// The request is answered at this point, before any close event is handled. The music stays silent
// until InterOnClose restores it.
void AdsHelperBase::InterOnShowSuscess()
{
    FirebaseHelper::LogAds(AdZorEvent::fullads_finish, "default");
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Success, interPlacemenetName, interItemId);
    Answer(onInterShowSuccess, AdEvent::Success);
}

void AdsHelperBase::InterOnClick()
{
    FirebaseHelper::LogAds(AdZorEvent::fullads_click, "default");
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Click, interPlacemenetName, interItemId);
}

void AdsHelperBase::InterOnClose()
{
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Close, interPlacemenetName, interItemId);
    InterLoad();
    AdsManager::RestoreMusic();
}

void AdsHelperBase::RewardShow(AdCallback status, const std::string& placementName, const std::string& itemId)
{
    // A rewarded show gives the interstitial fresh retries.
    interCountTry = 0;
    // The handlers report under these stored names, since they ignore the placement text that the
    // SDK passes them.
    rewardPlacementName = placementName;
    rewardItemId = itemId;
    // A callback still pending from an earlier show is dropped here without being called.
    onRewardShowSuccess = std::move(status);
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Show, placementName, itemId);
    AdsManager::SilenceMusic();
}

void AdsHelperBase::InterShow(AdCallback status, const std::string& placementName, const std::string& itemId)
{
    interPlacemenetName = placementName;
    interItemId = itemId;
    onInterShowSuccess = std::move(status);
    // The shown interstitial is used up: the load after it must ask the SDK
    // for a new one.
    InterReadyFlag() = false;
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Show, placementName, itemId);
    AdsManager::SilenceMusic();
}

// Calls onAvaiable even when the budget runs out, so the callee has to check the ready flag
// itself. A budget of 3 gives at most 12 polls of 0.25 s; zero or less calls it at once. The
// parameters are taken by value because they must outlive the suspensions.
Platform::Routine AdsHelperBase::WaitToShowInterstitial(std::function<void()> onAvaiable, float waitAvaibale)
{
    while (!InterReadyFlag() && waitAvaibale > 0.0f)
    {
        waitAvaibale -= 0.25f;
        co_await Platform::WaitForSeconds(0.25f);
    }
    onAvaiable();
}

// Same polling as for the interstitial, so a budget of 5 gives at most 20 polls. The extra 0.125 s
// is waited even if the ad was ready from the start.
Platform::Routine AdsHelperBase::WaitToShowRewarded(std::function<void()> onAvaiable, float waitAvaibale)
{
    while (!RewardReadyFlag() && waitAvaibale > 0.0f)
    {
        waitAvaibale -= 0.25f;
        co_await Platform::WaitForSeconds(0.25f);
    }
    co_await Platform::WaitForSeconds(0.125f);
    onAvaiable();
}

Platform::Routine AdsHelperBase::DelayRoutine(float seconds, std::function<void()> action)
{
    co_await Platform::WaitForSeconds(seconds);
    action();
}

void AdsHelperBase::Delay(float seconds, std::function<void()> action)
{
    StartRoutine(DelayRoutine(seconds, std::move(action)));
}

// Adds a handler to one SDK event and stores the matching removal. The removal keeps a reference
// to the event, which lives inside the SDK object, so it must run while sdk is still held.
template <typename Event, typename Body> void AdsHelperBase::On(Event& event, Body body)
{
    // The handler finds its helper alive, or does nothing.
    std::weak_ptr<Platform::Component> self = weak_from_this();
    const auto id = event.Add(
        [self, body](auto&&... args)
        {
            if (const auto alive = self.lock())
            {
                body(static_cast<AdsHelperBase&>(*alive), args...);
            }
        });
    unsubscribers.push_back([&event, id] { event.Remove(id); });
}

// Needs sdk to be set. A second call would add a second set of handlers, and one event would then
// be handled twice. The lambdas call virtual methods, so an override in the concrete helper
// receives the event.
void AdsHelperBase::SubscribeRewarded()
{
    auto& events = sdk->events;
    On(events.rewardedAvailabilityChanged, [](AdsHelperBase& h, bool) { h.RewardOnReady(); });
    On(events.rewardedLoadFailed, [](AdsHelperBase& h, const std::string& text, const Platform::AdError& e)
       { h.RewardOnLoadFailed(text, e); });
    On(events.rewardedGranted, [](AdsHelperBase& h, const std::string& p) { h.RewardOnShowSuscess(p); });
    // A show failure takes the load-failure path, with its retry.
    On(events.rewardedShowFailed,
       [](AdsHelperBase& h, const Platform::AdError& e) { h.RewardOnLoadFailed("", e); });
    On(events.rewardedClicked, [](AdsHelperBase& h, const std::string& p) { h.RewardOnClick(p); });
    On(events.rewardedClosed, [](AdsHelperBase& h) { h.RewardOnClose(); });
}

void AdsHelperBase::SubscribeInterstitial()
{
    auto& events = sdk->events;
    On(events.interstitialReady, [](AdsHelperBase& h) { h.InterOnReady(); });
    On(events.interstitialLoadFailed,
       [](AdsHelperBase& h, const Platform::AdError& e) { h.InterOnLoadFailed(e); });
    On(events.interstitialShowSucceeded, [](AdsHelperBase& h) { h.InterOnShowSuscess(); });
    On(events.interstitialShowFailed,
       [](AdsHelperBase& h, const Platform::AdError& e) { h.InterOnShowFailed(e); });
    On(events.interstitialClicked, [](AdsHelperBase& h) { h.InterOnClick(); });
    On(events.interstitialClosed, [](AdsHelperBase& h) { h.InterOnClose(); });
}

void AdsHelperBase::Unsubscribe()
{
    for (const auto& unsubscribe : unsubscribers)
    {
        unsubscribe();
    }
    // Emptying the list makes a repeated call harmless, as no removal runs twice.
    unsubscribers.clear();
}

void AdsHelperBase::OnDestroy()
{
    Unsubscribe();
    // Keep the SDK (and so its events) alive until the handlers are gone.
    sdk.reset();
}
