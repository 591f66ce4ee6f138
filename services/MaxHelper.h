#pragma once
// MaxHelper: the placeholder of a second ad network. It calls no SDK, so
// its ready flags stay false, its shows wait out their whole budget
// (an interstitial 0.125 s more, before its first readiness check; a
// rewarded video 0.125 s after its last) and then answer Fail.
#include "services/AdsBase.h"

class MaxHelper : public AdsBase<MaxHelper>
{
public:
    static void Init(bool isDebug);
    static void ShowInterstitial(AdCallback onSuccess, const std::string& placementName,
                                 const std::string& itemId, float waitAvaibale);
    static void ShowRewarded(AdCallback onSuccess, const std::string& placementName,
                             const std::string& itemId, float waitAvaibale);
    static void ShowInterstitialDoNotWait(AdCallback onSuccess, const std::string& placementName,
                                          const std::string& itemId);
    static void ShowRewardedDoNotWait(AdCallback onSuccess, const std::string& placementName,
                                      const std::string& itemId);

    void RewardInit() override {}
    void RewardLoad() override {}
    void RewardOnReady() override {}
    void RewardOnLoadFailed(const std::string& /*error*/, const Platform::AdError& /*obj*/) override {}
    void InterInit() override {}
    void InterLoad() override {}
    void InterOnReady() override {}
    void InterOnLoadFailed(const Platform::AdError& /*obj*/) override {}

private:
    Platform::Routine DelayedInterstitialWait(std::function<void()> onAvaiable, float waitAvaibale);
};
