/*
 * Answers ad requests without an ad network behind them. A waiting show starts a routine on the
 * shared instance, and when the wait ends the routine calls the matching do-not-wait show, which
 * replies through the callback. Callers can thus treat it like a working helper.
 */
#include "services/MaxHelper.h"

void MaxHelper::Init(bool /*isDebug*/)
{
    TAG = "[MAX] ";
}

Platform::Routine MaxHelper::DelayedInterstitialWait(std::function<void()> onAvaiable, float waitAvaibale)
{
    // The pause comes on top of waitAvaibale: a budget of 1 s ends about 1.125 s after the
    // request.
    co_await Platform::WaitForSeconds(0.125f);
    // onAvaiable is a by-value parameter, so it lives in the coroutine across the pause and can be
    // moved on here.
    co_await StartRoutine(WaitToShowInterstitial(std::move(onAvaiable), waitAvaibale));
}

void MaxHelper::ShowInterstitial(AdCallback onSuccess, const std::string& placementName,
                                 const std::string& itemId, float waitAvaibale)
{
    if (HelperMissing(instance, TAG + " instance NULL", onSuccess))
    {
        return;
    }
    instance->StartRoutine(instance->DelayedInterstitialWait(
        [onSuccess, placementName, itemId] { ShowInterstitialDoNotWait(onSuccess, placementName, itemId); },
        waitAvaibale));
}

void MaxHelper::ShowRewarded(AdCallback onSuccess, const std::string& placementName,
                             const std::string& itemId, float waitAvaibale)
{
    if (HelperMissing(instance, TAG + " instance NULL", onSuccess))
    {
        return;
    }
    instance->StartRoutine(instance->WaitToShowRewarded(
        [onSuccess, placementName, itemId] { ShowRewardedDoNotWait(onSuccess, placementName, itemId); },
        waitAvaibale));
}

void MaxHelper::ShowInterstitialDoNotWait(AdCallback onSuccess, const std::string& /*placementName*/,
                                          const std::string& /*itemId*/)
{
    if (HelperMissing(instance, TAG + " instance NULL", onSuccess))
    {
        return;
    }
    // The callback is optional; without one the request ends silently.
    if (onSuccess)
    {
        onSuccess(AdEvent::Fail);
    }
}

void MaxHelper::ShowRewardedDoNotWait(AdCallback onSuccess, const std::string& /*placementName*/,
                                      const std::string& /*itemId*/)
{
    if (HelperMissing(instance, TAG + " instance NULL", onSuccess))
    {
        return;
    }
    if (onSuccess)
    {
        onSuccess(AdEvent::Fail);
    }
}
