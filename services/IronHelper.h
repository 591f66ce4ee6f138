#pragma once
// IronHelper: the helper of the live ad-mediation SDK (AdMediation).
//
// Init takes the application key of the platform the runtime reports
// (appIdDROID on Android, appIdIOS on iPhone; the base sdkKey elsewhere),
// asks the runtime for the advertising id (its answer is only logged, the id
// masked), starts the SDK with the key and the units "rewardedvideo" and
// "interstitial", sets the user id (the SDK's advertiser id, or the device's
// own id without one) and subscribes the SDK's events once. Loads retry after 3 s of frame time, at most
// rewardCountMax / interCountMax times in a row; the counter returns to 0
// when an ad becomes ready, when a show finds no ad (which also reloads at
// once) and, for interstitials, with every rewarded show. Rewarded videos
// are never asked to load: the helper only reads their availability.
// Offline, a load reports NotInternet and asks the SDK for nothing.
//
// The shows with a wait poll readiness every 0.25 s within their budget
// (an interstitial shown at once when it is ready at the request) and then
// take the do-not-wait show, which asks the SDK itself whether an ad is
// ready: shown, or NotAvailable with a fresh reload.
//
// The keys are settings (ServicesSettings), taken when the helper is made;
// no key, advertising id or user id is ever logged.
#include "services/AdsBase.h"
#include "services/ServicesSettings.h"

class IronHelper : public AdsBase<IronHelper>
{
public:
    // The keys of the deployment's settings (the built-in resource), or of
    // the settings given.
    IronHelper();
    explicit IronHelper(const ServicesSettings& settings);

    // The SDK keys of the two phone platforms.
    std::string appIdDROID;
    std::string appIdIOS;

    static void Init(bool isDebug);
    static void ShowInterstitial(AdCallback onSuccess, const std::string& placementName,
                                 const std::string& itemId, float waitAvaibale);
    static void ShowRewarded(AdCallback onSuccess, const std::string& placementName,
                             const std::string& itemId, float waitAvaibale);
    static void ShowInterstitialDoNotWait(AdCallback onSuccess, const std::string& placementName,
                                          const std::string& itemId);
    static void ShowRewardedDoNotWait(AdCallback onSuccess, const std::string& placementName,
                                      const std::string& itemId);

    void RewardInit() override;
    void RewardLoad() override;
    void RewardOnReady() override;
    void RewardOnLoadFailed(const std::string& error, const Platform::AdError& obj) override;
    void InterInit() override;
    void InterLoad() override;
    void InterOnReady() override;
    void InterOnLoadFailed(const Platform::AdError& obj) override;
    void InterOnShowFailed(const Platform::AdError& obj) override;

private:
    void RetryInterstitial(const Platform::AdError& obj);

    // The SDK events are subscribed once, whatever the number of Inits.
    bool rewardSubscribed = false;
    bool interSubscribed = false;
};
