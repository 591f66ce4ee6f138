#pragma once
// AdMediation: the ad-mediation SDK as the game sees it, in neutral terms.
//
// The SDK is initialised once with an application key and its ad units, and
// then loads and shows rewarded videos and interstitials for a placement id.
// Its answers are events. The reward grant may be raised on any thread: its
// handler hands the work to the main thread itself. Every other event is
// raised on the main thread; a binding whose SDK raises one elsewhere hands
// it to the main thread (MainThreadDispatcher) before raising it. Nothing
// here knows about retries, time-outs or what an answer means to the game.
#include "platform/core/Event.h"

#include <string>
#include <vector>

namespace Platform
{

// A failure the SDK reports: its own code and description.
struct AdError
{
    int code = 0;
    std::string description;
};

struct AdMediationEvents
{
    // Rewarded videos.
    Event<bool> rewardedAvailabilityChanged;
    // (text, error).
    Event<std::string, AdError> rewardedLoadFailed;
    // The reward was granted (placement).
    Event<std::string> rewardedGranted;
    Event<AdError> rewardedShowFailed;
    // (placement).
    Event<std::string> rewardedClicked;
    Event<> rewardedClosed;

    // Interstitials.
    Event<> interstitialReady;
    Event<AdError> interstitialLoadFailed;
    Event<> interstitialShowSucceeded;
    Event<AdError> interstitialShowFailed;
    Event<> interstitialClicked;
    Event<> interstitialClosed;
};

class AdMediation
{
public:
    virtual ~AdMediation() = default;

    // Starts the SDK with the application key for the named ad units.
    virtual void Init(const std::string& appKey, const std::vector<std::string>& adUnits) = 0;
    // The adapters' debug output.
    virtual void SetAdaptersDebug(bool enabled) = 0;
    // The advertiser id the SDK knows; empty when it has none.
    virtual std::string AdvertiserId() = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    // The SDK's own check of its integration (debug builds of a deployment).
    virtual void ValidateIntegration() = 0;

    virtual bool IsRewardedVideoAvailable() = 0;
    virtual void ShowRewardedVideo(const std::string& placementId) = 0;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void ShowInterstitial(const std::string& placementId) = 0;

    // The application's pause state.
    virtual void OnApplicationPause(bool paused) = 0;

    // Subscribed once by each network helper.
    AdMediationEvents events;
};

} // namespace Platform
