#pragma once
// IronHelper: the helper of the live ad-mediation SDK (AdMediation).
//
// Init starts the SDK with the application key and the units
// "rewardedvideo" and "interstitial", sets the user id and subscribes the
// SDK's events once. Loads retry after 3 s of frame time, at most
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
// The application keys are settings (ServicesSettings), never logged.
#include "services/AdsBase.h"
#include "services/ServicesSettings.h"

class IronHelper : public AdsBase<IronHelper>
{
public:
    // The keys of the deployment's settings.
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
