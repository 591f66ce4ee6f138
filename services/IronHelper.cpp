/*
 * Runs rewarded and interstitial ads through one ad SDK on behalf of a shared helper instance.
 * Init chooses the key, starts the SDK and subscribes its events; the ready and failure overrides
 * then keep the cached ready flags and the retry counters up to date. The static shows check the
 * instance and either wait in a routine or go straight to the SDK, and a show that finds no ad
 * starts a new load. Init has to come first, because it is what sets sdk.
 */
#include "services/IronHelper.h"

#include "foundation/DebugMode.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "services/FirebaseHelper.h"
#include "services/ServicesSettings.h"

#include <exception>

namespace
{

std::string FlagText(bool value)
{
    return value ? "True" : "False";
}

// Ids never reach the log: only whether there is one.
std::string Presence(const std::string& id)
{
    return id.empty() ? "none" : "set";
}

} // namespace

IronHelper::IronHelper() : IronHelper(ServicesSettings::Load())
{
}

// The base class receives the general key; Init replaces it with one of the two phone keys once
// the platform is known.
IronHelper::IronHelper(const ServicesSettings& settings)
    : AdsBase<IronHelper>(settings.adSdkKey), appIdDROID(settings.adAppKeyAndroid),
      appIdIOS(settings.adAppKeyIos)
{
}

// The steps build on one another: the key is settled before the SDK starts, and the advertiser id
// is asked of an SDK already started. An exception skips the remaining steps, so a failed start on
// the first call leaves the events unsubscribed and nothing loaded.
void IronHelper::Init(bool isDebug)
{
    TAG = "[IRON ]";
    if (instance == nullptr)
    {
        Platform::Log::Error(TAG + "instance NULL");
        return;
    }
    try
    {
        IronHelper& helper = *instance;
        const auto facts = Platform::Services::facts();
        // Each phone platform has its own key; any other keeps the base one.
        switch (facts->Platform())
        {
        case Platform::PlatformKind::Android:
            helper.sdkKey = helper.appIdDROID;
            break;
        case Platform::PlatformKind::IPhone:
            helper.sdkKey = helper.appIdIOS;
            break;
        case Platform::PlatformKind::Other:
            break;
        }
        // The answer may come on any thread: it only writes a log line.
        facts->RequestAdvertisingId(
            [](const std::string& id, bool trackingEnabled, const std::string& error)
            {
                // The closure captures nothing and spells the tag out instead of reading TAG, so a
                // late answer touches no helper state.
                Platform::Log::Info("[IRON]: advertisingId " + Presence(id) + " " +
                                    FlagText(trackingEnabled) + " " + error);
            });
        helper.sdk = Platform::Services::ads();
        helper.sdk->Init(helper.sdkKey, {"rewardedvideo", "interstitial"});
        helper.sdk->SetAdaptersDebug(isDebug);
        const std::string advertiserId = helper.sdk->AdvertiserId();
        // Without an advertiser id the device's own identifier names the user.
        const std::string userId = advertiserId.empty() ? facts->DeviceId() : advertiserId;
        helper.sdk->SetUserId(userId);
        if (isDebug)
        {
            helper.sdk->ValidateIntegration();
        }
        // A line with userId set and advertiserId none tells that the device's identifier was
        // used.
        Platform::Log::Info(TAG + "Init: userId " + Presence(userId) + " advertiserId " +
                            Presence(advertiserId));
        helper.RewardInit();
        helper.InterInit();
    }
    catch (const std::exception& error)
    {
        Platform::Log::Error(std::string("[IRON]: Init: ") + error.what());
    }
}

// Subscribing precedes the first load so that events of that load find their handlers. The flag is
// raised after SubscribeRewarded returns, so if that throws, a later Init tries again.
void IronHelper::RewardInit()
{
    if (!rewardSubscribed)
    {
        SubscribeRewarded();
        rewardSubscribed = true;
    }
    DebugMode::Log("[IRON]: RewardInit");
    RewardLoad();
}

void IronHelper::InterInit()
{
    // A repeated Init skips the subscription but still calls InterLoad, which sends no request
    // while an ad is held.
    if (!interSubscribed)
    {
        SubscribeInterstitial();
        interSubscribed = true;
    }
    DebugMode::Log("[IRON]: InterInit");
    InterLoad();
}

void IronHelper::RewardLoad()
{
    // Offline, RewardIsReady keeps the value it had.
    if (!AdsManager::IsConnected())
    {
        AdsManager::SetStatus(AdType::VideoReward, AdEvent::NotInternet, "", "");
        return;
    }
    FirebaseHelper::LogAds(AdZorEvent::videoads_request, "default");
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Load, "", "");
    // This is the SDK's answer at this moment; a video that arrives later is picked up by
    // RewardOnReady.
    RewardIsReady = sdk != nullptr && sdk->IsRewardedVideoAvailable();
}

void IronHelper::RewardOnReady()
{
    FirebaseHelper::LogAds(AdZorEvent::videoads_request_success, "default");
    RewardIsReady = sdk != nullptr && sdk->IsRewardedVideoAvailable();
    // An ad has arrived, so the next run of failures gets its full number of retries.
    rewardCountTry = 0;
    Platform::Log::Info(TAG + "RewardOnReady " + FlagText(RewardIsReady));
}

void IronHelper::RewardOnLoadFailed(const std::string& error, const Platform::AdError& obj)
{
    AdsHelperBase::RewardOnLoadFailed(error, obj);
    // With rewardCountMax at 3, for instance, the first three failures in a row each schedule a
    // RewardLoad and the fourth schedules none.
    if (rewardCountTry < rewardCountMax)
    {
        rewardCountTry += 1;
        // The closure holds a plain pointer to the helper, so it must not run once the helper is
        // gone.
        Delay(3.0f, [this] { RewardLoad(); });
    }
    Platform::Log::Error(TAG + "RewardOnLoadFailed " + error + " rewardIsReady: " + FlagText(RewardIsReady) +
                         " " + obj.description + " re-trying in 3 seconds count " +
                         std::to_string(rewardCountTry) + "/" + std::to_string(rewardCountMax));
}

void IronHelper::InterLoad()
{
    if (!AdsManager::IsConnected())
    {
        AdsManager::SetStatus(AdType::Interstitial, AdEvent::NotInternet, "", "");
        return;
    }
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Load, "", "");
    // An ad already held needs no second request. The flag therefore has to be cleared once the ad
    // is gone, or later loads would stop here.
    if (InterIsReady)
    {
        return;
    }
    FirebaseHelper::LogAds(AdZorEvent::fullads_request, "default");
    if (sdk != nullptr)
    {
        sdk->LoadInterstitial();
    }
}

// Asks the SDK again instead of relying on the event: success is logged if the SDK confirms an ad,
// while the retry counter returns to zero either way.
void IronHelper::InterOnReady()
{
    InterIsReady = sdk != nullptr && sdk->IsInterstitialReady();
    if (InterIsReady)
    {
        FirebaseHelper::LogAds(AdZorEvent::fullads_request_success, "default");
    }
    interCountTry = 0;
    Platform::Log::Info(TAG + "InterOnReady " + FlagText(InterIsReady));
}

void IronHelper::InterOnLoadFailed(const Platform::AdError& obj)
{
    RetryInterstitial(obj);
}

// A failed show is reported as a failed request, and reloads.
void IronHelper::InterOnShowFailed(const Platform::AdError& obj)
{
    RetryInterstitial(obj);
}

// Failed loads and failed shows share one counter here. The log line comes before the increment,
// so the first failure reads 0/max, where the rewarded log reads 1/max.
void IronHelper::RetryInterstitial(const Platform::AdError& obj)
{
    AdsHelperBase::InterOnLoadFailed(obj);
    Platform::Log::Error(TAG + "InterOnLoadFailed " + obj.description + " re-trying in 3 seconds " +
                         std::to_string(interCountTry) + "/" + std::to_string(interCountMax));
    if (interCountTry < interCountMax)
    {
        interCountTry += 1;
        Delay(3.0f, [this] { InterLoad(); });
    }
}

void IronHelper::ShowInterstitial(AdCallback onSuccess, const std::string& placementName,
                                  const std::string& itemId, float waitAvaibale)
{
    if (HelperMissing(instance, TAG + "instance NULL", onSuccess))
    {
        return;
    }
    // The closure copies the callback and both strings, because the caller's references may end
    // while the routine still waits.
    instance->StartRoutine(instance->WaitToShowInterstitial(
        [onSuccess, placementName, itemId] { ShowInterstitialDoNotWait(onSuccess, placementName, itemId); },
        waitAvaibale));
}

void IronHelper::ShowRewarded(AdCallback onSuccess, const std::string& placementName,
                              const std::string& itemId, float waitAvaibale)
{
    if (HelperMissing(instance, TAG + "instance NULL", onSuccess))
    {
        return;
    }
    // Ending the wait in the do-not-wait show means the instance and the SDK's readiness are
    // checked again at the moment of showing.
    instance->StartRoutine(instance->WaitToShowRewarded(
        [onSuccess, placementName, itemId] { ShowRewardedDoNotWait(onSuccess, placementName, itemId); },
        waitAvaibale));
}

void IronHelper::ShowRewardedDoNotWait(AdCallback onSuccess, const std::string& placementName,
                                       const std::string& itemId)
{
    if (HelperMissing(instance, TAG + "instance NULL", onSuccess))
    {
        return;
    }
    IronHelper& helper = *instance;
    if (helper.sdk != nullptr && helper.sdk->IsRewardedVideoAvailable())
    {
        Platform::Log::Info(TAG + "ShowRewarded -> Ready");
        FirebaseHelper::LogAds(AdZorEvent::videoads_show_ready, "default");
        // RewardShow gets the callback and the ids before the SDK is told to show, so they are
        // handed over before the events of that show. onSuccess is moved from here and must not be
        // used afterwards on this path.
        helper.RewardShow(std::move(onSuccess), placementName, itemId);
        helper.sdk->ShowRewardedVideo(helper.rewardId);
        FirebaseHelper::LogAds(AdZorEvent::videoads_show, "default");
        return;
    }
    Platform::Log::Error(TAG + "ShowRewarded -> Not Ready");
    FirebaseHelper::LogAds(AdZorEvent::videoads_show_notready, "default");
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::NotAvailable, placementName, itemId);
    // Zeroing the counter first gives this reload a full series of retries, even if earlier
    // failures had used them up. The callback follows after RewardLoad has reported its own
    // status.
    helper.rewardCountTry = 0;
    helper.RewardLoad();
    if (onSuccess)
    {
        onSuccess(AdEvent::NotAvailable);
    }
}

void IronHelper::ShowInterstitialDoNotWait(AdCallback onSuccess, const std::string& placementName,
                                           const std::string& itemId)
{
    if (HelperMissing(instance, TAG + "instance NULL", onSuccess))
    {
        return;
    }
    IronHelper& helper = *instance;
    // The SDK's own readiness, not the cached flag.
    if (helper.sdk != nullptr && helper.sdk->IsInterstitialReady())
    {
        Platform::Log::Info(TAG + "ShowInterstitial -> Ready");
        FirebaseHelper::LogAds(AdZorEvent::fullads_show_ready, "default");
        helper.InterShow(std::move(onSuccess), placementName, itemId);
        helper.sdk->ShowInterstitial(helper.interId);
        FirebaseHelper::LogAds(AdZorEvent::fullads_show, "default");
        return;
    }
    Platform::Log::Error(TAG + "ShowInterstitial -> Not Ready");
    FirebaseHelper::LogAds(AdZorEvent::fullads_show_notready, "default");
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::NotAvailable, placementName, itemId);
    // The callback runs before the reload here, so InterLoad reports Load or NotInternet only
    // after the caller has heard NotAvailable.
    if (onSuccess)
    {
        onSuccess(AdEvent::NotAvailable);
    }
    helper.interCountTry = 0;
    // The cached flag said ready while the SDK had none: it must not stop
    // the load.
    InterIsReady = false;
    helper.InterLoad();
}
