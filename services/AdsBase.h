#pragma once
// AdsBase<T>: the common part of the ad-network helpers, generic over the
// concrete helper T, so each helper type has its own statics (TAG,
// instance, the ready flags).
//
// - It keeps the ad ids, the retry counters, the readiness flags and the
//   pending show callbacks, and turns the mediation SDK's events into ad
//   statuses (AdsManager::SetStatus), ad funnel events, music volume changes
//   and callback codes.
// - A pending callback is answered at most once and then cleared: from the
//   show (RewardShow, InterShow) until the success, failure or load-failure
//   handler of its kind. A rewarded video closed without a grant leaves it
//   pending, unanswered, and the next RewardShow replaces it.
// - The reward grant may be raised on any thread: it is queued onto the
//   main thread (MainThreadDispatcher) before it touches anything. Every
//   other handler runs where the SDK raises it.
// - Readiness waits (WaitToShowInterstitial, WaitToShowRewarded) poll every
//   0.25 s of frame time while the budget lasts.
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/services/AdMediation.h"
#include "services/AdsManager.h"

#include <functional>
#include <memory>
#include <string>

// Without a helper in the scene a show logs the error tag + message and
// answers Fail; true when it did.
bool HelperMissing(const void* helper, const std::string& message, const AdCallback& onSuccess);

class AdsHelperBase : public Platform::Component
{
public:
    std::string sdkKey;
    std::string interId = "DefaultInterstitial";
    std::string interPlacemenetName = "DefaultInterstitial";
    std::string interItemId = "Default";
    AdCallback onInterShowSuccess;
    int interCountTry = 0;
    int interCountMax = 3;
    std::string rewardId = "DefaultRewardedVideo";
    std::string rewardPlacementName = "DefaultRewardedVideo";
    std::string rewardItemId = "Default";
    AdCallback onRewardShowSuccess;
    int rewardCountTry = 0;
    int rewardCountMax = 3;

    // The handlers of the SDK's events.
    virtual void RewardInit() = 0;
    virtual void RewardLoad() = 0;
    virtual void RewardOnReady() = 0;
    virtual void RewardOnLoadFailed(const std::string& error, const Platform::AdError& obj);
    virtual void RewardOnShowFailed(const std::string& error, const Platform::AdError& obj);
    // Queues the grant onto the main thread (see above).
    virtual void RewardOnShowSuscess(const std::string& placement);
    virtual void RewardOnClick(const std::string& placement);
    virtual void RewardOnClose();
    virtual void InterInit() = 0;
    virtual void InterLoad() = 0;
    virtual void InterOnReady() = 0;
    virtual void InterOnLoadFailed(const Platform::AdError& obj);
    virtual void InterOnShowFailed(const Platform::AdError& obj);
    virtual void InterOnShowSuscess();
    virtual void InterOnClick();
    virtual void InterOnClose();

    // A show starts: the request is remembered and the music silenced.
    void RewardShow(AdCallback status, const std::string& placementName, const std::string& itemId);
    void InterShow(AdCallback status, const std::string& placementName, const std::string& itemId);

    // The waiting routines: poll the ready flag every 0.25 s while the
    // budget lasts, then call onAvaiable (the rewarded one after one more
    // wait of 0.125 s).
    Platform::Routine WaitToShowInterstitial(std::function<void()> onAvaiable, float waitAvaibale);
    Platform::Routine WaitToShowRewarded(std::function<void()> onAvaiable, float waitAvaibale);

protected:
    explicit AdsHelperBase(std::string defaultKey) : sdkKey(std::move(defaultKey)) {}

    // The concrete type's flags and tag.
    virtual bool& InterReadyFlag() = 0;
    virtual bool& RewardReadyFlag() = 0;
    virtual const std::string& Tag() const = 0;

    // Runs action after seconds of frame time, on this component.
    void Delay(float seconds, std::function<void()> action);
    // Subscribes the handlers to the SDK's events, once.
    void SubscribeRewarded();
    void SubscribeInterstitial();
    void OnDestroy() override;

    std::shared_ptr<Platform::AdMediation> sdk;

private:
    Platform::Routine DelayRoutine(float seconds, std::function<void()> action);
    void Unsubscribe();
    template <typename Event, typename Body> void On(Event& event, Body body);

    std::vector<std::function<void()>> unsubscribers;
};

template <typename T> class AdsBase : public AdsHelperBase
{
public:
    static inline std::string TAG = "[ADS] ";
    static inline bool InterIsReady = false;
    static inline bool RewardIsReady = false;
    static inline T* instance = nullptr;

protected:
    AdsBase() : AdsHelperBase("") {}
    explicit AdsBase(std::string defaultKey) : AdsHelperBase(std::move(defaultKey)) {}

    void OnCreate() override { instance = static_cast<T*>(this); }
    void OnDestroy() override
    {
        if (instance == this)
        {
            instance = nullptr;
        }
        AdsHelperBase::OnDestroy();
    }

    bool& InterReadyFlag() override { return InterIsReady; }
    bool& RewardReadyFlag() override { return RewardIsReady; }
    const std::string& Tag() const override { return TAG; }
};
