/*
 * Decides whether an ad may be shown, passes the request to the helper of the chosen network and
 * keeps the state that surrounds ads. A show request passes its checks in order, and a refusal is
 * answered within the same call; otherwise the callback moves on to IronHelper or MaxHelper. The
 * helpers report back through SetStatus, whose success counters and time feed the next
 * IsTimeToShowAds decision. The state is static and shared by both ad types, while the network
 * choice comes from the live instance, so OnCreate must have run before a show or Init can work.
 */
#include "services/AdsManager.h"

#include "data/DataManager.h"
#include "foundation/DebugMode.h"
#include "gameplay/GameStateManager.h"
#include "music/MusicManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/net/Network.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Services.h"
#include "services/FirebaseHelper.h"
#include "services/IronHelper.h"
#include "services/MaxHelper.h"
#include "ui/PopupMes.h"
#include "ui/UIToast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

AdsManager::AdsDelegate AdsManager::OnStateChanged;

std::string AdTypeName(AdType type)
{
    switch (type)
    {
    case AdType::Interstitial:
        return "Interstitial";
    case AdType::VideoReward:
        return "VideoReward";
    case AdType::Banner:
        return "Banner";
    }
    // A value outside the enum comes out as its number, so a cast 7 gives "7".
    return std::to_string(static_cast<int>(type));
}

std::string AdEventName(AdEvent event)
{
    switch (event)
    {
    case AdEvent::Fail:
        return "Fail";
    case AdEvent::Load:
        return "Load";
    case AdEvent::Offer:
        return "Offer";
    case AdEvent::Show:
        return "Show";
    case AdEvent::Success:
        return "Success";
    case AdEvent::Click:
        return "Click";
    case AdEvent::Close:
        return "Close";
    case AdEvent::Cancel:
        return "Cancel";
    case AdEvent::NotInternet:
        return "NotInternet";
    case AdEvent::NotAvailable:
        return "NotAvailable";
    case AdEvent::NotTimeToShow:
        return "NotTimeToShow";
    }
    return std::to_string(static_cast<int>(event));
}

namespace
{

void Answer(const AdCallback& onSuccess, AdEvent code)
{
    if (onSuccess)
    {
        onSuccess(code);
    }
}

// Formats for the debug log, for example 12.34 as "12.3". A number too long for the buffer is cut
// short but still terminated.
std::string OneDecimal(float value)
{
    char text[32] = {};
    std::snprintf(text, sizeof(text), "%.1f", static_cast<double>(value));
    return text;
}

} // namespace

AdMobile AdsManager::AdNetwork()
{
    return instance != nullptr ? instance->adNetWork : AdMobile::IRONSOURCE;
}

bool AdsManager::IsConnected()
{
    const auto reach = Platform::Services::facts()->Reachability();
    return reach == Platform::NetworkReachability::CarrierData ||
           reach == Platform::NetworkReachability::LocalNetwork;
}

bool AdsManager::VideoRewaredIsReady()
{
    switch (AdNetwork())
    {
    case AdMobile::IRONSOURCE:
        return IronHelper::RewardIsReady;
    case AdMobile::MAX:
        return MaxHelper::RewardIsReady;
    case AdMobile::ADMOD:
        break;
    }
    return false;
}

// Passes an interstitial when ads are not switched off, the last success is long enough ago, and
// either the run is complete or enough play time has built up. Missing user data or configuration
// refuses.
bool AdsManager::IsTimeToShowAds()
{
    UserData* user = DataManager::UserData();
    GameConfig* config = DataManager::GameConfig();
    if (user == nullptr || config == nullptr)
    {
        return false;
    }
    // Both conditions have to hold: pass time left on its own, or the removed-ads mark on its own,
    // does not stop the interstitial here.
    if (user->limitedPassTimeCountDown > 0.0 && user->isRemovedAds == 1)
    {
        Platform::Log::Info("isUnLimitedPass: " + std::to_string(user->limitedPassTimeCountDown) +
                            " isRemovedAds: " + std::to_string(user->isRemovedAds));
        return false;
    }
    // Not within timePlayToShowAds seconds of the last ad. Compared as the
    // time since that ad, which stays in range for any setting (the sum of a
    // time and the setting need not); before the first ad nothing waits.
    if (LastTimeShowAd && clock() - *LastTimeShowAd <= std::chrono::seconds(config->timePlayToShowAds))
    {
        // The limit itself still refuses: with a setting of 60, an ad exactly 60 seconds ago is
        // too recent. This wait is measured by the clock, whereas the threshold below is measured
        // in play time.
        Platform::Log::Info("Not time to show Ads!");
        return false;
    }
    // Successes of both ad types count, capped at two. With timePlayToShowAds 60 and
    // timePlayRedueToShowAds 30, the threshold is 60 after no success, 90 after one and 120 from
    // the second on.
    const int earlier = std::min(TotalSuccess, 2);
    // In 64 bits: two settings of any size and two earlier ads cannot overflow.
    const std::int64_t threshold =
        std::int64_t{config->timePlayToShowAds} + std::int64_t{config->timePlayRedueToShowAds} * earlier;
    DebugMode::Log("totalTimePlay: " + OneDecimal(TotalTimePlay) + " timePlayToShowAds: " +
                   std::to_string(threshold) + " showInterstitialSuscess: " + std::to_string(earlier));
    // A completed run skips the play-time threshold but not the checks above. Otherwise, with a
    // threshold of 60, a play time of 59.9 is refused and 60.0 passes.
    return GameStateManager::CurrentState() == GameState::Complete ||
           std::floor(TotalTimePlay) >= static_cast<float>(threshold);
}

void AdsManager::ShowInterstitial(AdCallback onSuccess, const std::string& placementName,
                                  const std::string& itemId)
{
    if (instance == nullptr)
    {
        Platform::Log::Error("[AdsManager] NULL");
        Answer(onSuccess, AdEvent::NotAvailable);
        return;
    }
    if (!IsConnected())
    {
        FirebaseHelper::LogAds(AdZorEvent::fullads_show_notinternet, placementName);
        SetStatus(AdType::Interstitial, AdEvent::NotInternet, placementName, itemId);
        Answer(onSuccess, AdEvent::NotInternet);
        return;
    }
    // This refusal changes no status and logs no ad event, so listeners do not hear of it; the
    // caller learns of it from the code alone.
    if (!IsTimeToShowAds())
    {
        Answer(onSuccess, AdEvent::NotTimeToShow);
        return;
    }
    ShowNoticeOnLoading();
    switch (AdNetwork())
    {
    case AdMobile::IRONSOURCE:
        // The callback is given away here, so the case has to return. Falling through to the last
        // Answer would use a moved-from callback.
        IronHelper::ShowInterstitial(std::move(onSuccess), placementName, itemId, 3.0f);
        return;
    case AdMobile::MAX:
        MaxHelper::ShowInterstitial(std::move(onSuccess), placementName, itemId, 3.0f);
        return;
    case AdMobile::ADMOD:
        Platform::Log::Error("[AdsManager] ADMOD: the interstitial is not implemented");
        break;
    }
    Answer(onSuccess, AdEvent::NotAvailable);
}

// Follows the path of ShowInterstitial without the frequency rule, so a recent ad or a short play
// time does not refuse a rewarded video. Being offline also opens a popup, which the interstitial
// path does not do.
void AdsManager::ShowVideoReward(AdCallback onSuccess, const std::string& placementName,
                                 const std::string& itemId)
{
    if (instance == nullptr)
    {
        Platform::Log::Error("[AdsManager] NULL");
        Answer(onSuccess, AdEvent::NotAvailable);
        return;
    }
    if (!IsConnected())
    {
        PopupMes::Show("Connection Error",
                       "Failed to connect to server. Please check your internet connection and try again!",
                       "Okie", nullptr, "Cancel", nullptr, true);
        FirebaseHelper::LogAds(AdZorEvent::videoads_show_notinternet, placementName);
        SetStatus(AdType::VideoReward, AdEvent::NotInternet, placementName, itemId);
        Answer(onSuccess, AdEvent::NotInternet);
        return;
    }
    ShowNoticeOnLoading();
    switch (AdNetwork())
    {
    case AdMobile::IRONSOURCE:
        IronHelper::ShowRewarded(std::move(onSuccess), placementName, itemId, 5.0f);
        return;
    case AdMobile::MAX:
        MaxHelper::ShowRewarded(std::move(onSuccess), placementName, itemId, 5.0f);
        return;
    case AdMobile::ADMOD:
        Platform::Log::Error("[AdsManager] ADMOD: the rewarded video is not implemented");
        break;
    }
    Answer(onSuccess, AdEvent::NotAvailable);
}

// The parameter is the code that a show answered, not a callback. An exception from the toast is
// logged and goes no further, so the caller carries on.
void AdsManager::ShowNoticeOnFail(AdEvent onSuccess)
{
    try
    {
        switch (onSuccess)
        {
        case AdEvent::Fail:
            UIToast::ShowError("Something wrong, please try again...!");
            break;
        case AdEvent::NotAvailable:
            UIToast::ShowError("Video not ready, please try again...!");
            break;
        case AdEvent::NotInternet:
            UIToast::ShowError("Please check your internet connection...!");
            break;
        default:
            break;
        }
    }
    catch (const std::exception& error)
    {
        Platform::Log::Exception(std::string("[AdsManager] ShowNoticeOnFail: ") + error.what());
    }
}

// Runs after a request has passed its checks but before the helper gets it. An exception escaping
// from here would end the show call with the request unanswered, so it is logged instead.
void AdsManager::ShowNoticeOnLoading()
{
    try
    {
        UIToast::ShowLoading("Checking video... please wait!", 3.0f, nullptr);
    }
    catch (const std::exception& error)
    {
        Platform::Log::Exception(std::string("[AdsManager] ShowNoticeOnLoading: ") + error.what());
    }
}

void AdsManager::SetStatus(AdType adType, AdEvent adEvent, const std::string& placementName,
                           const std::string& itemId)
{
    if (instance == nullptr)
    {
        return;
    }
    // The last status is stored before the event is raised, so a listener that calls IsShowing
    // sees the new state.
    currentType = adType;
    currentEvent = adEvent;
    currentPlacement = placementName;
    // A rewarded success resets these as well, so it also delays the next interstitial.
    if (adEvent == AdEvent::Success)
    {
        TotalTimePlay = 0.0f;
        TotalSuccess += 1;
        LastTimeShowAd = clock();
    }
    GameStateManager::isBusy = adEvent == AdEvent::Show;
    OnStateChanged.Raise(adType, adEvent, placementName, itemId);
    DebugMode::Log(AdTypeName(adType) + " " + AdEventName(adEvent) + " " + placementName + " " + itemId);
}

// Passes on the debug flag as it stands now. OnDebugToggle changes the flag later without calling
// this again.
void AdsManager::Init()
{
    if (instance == nullptr)
    {
        Platform::Log::Error("[AdsManager] NULL");
        return;
    }
    switch (AdNetwork())
    {
    case AdMobile::ADMOD:
        Platform::Log::Error("[AdsManager] ADMOD: the initialisation is not implemented");
        break;
    case AdMobile::IRONSOURCE:
        IronHelper::Init(isDebugMode);
        break;
    case AdMobile::MAX:
        MaxHelper::Init(isDebugMode);
        break;
    }
}

// A second call while the music is already silent leaves the mark set by the first, so the restore
// is still owed. Music that was at zero beforehand gets no mark and stays at zero afterwards.
void AdsManager::SilenceMusic()
{
    Platform::AudioSource* source = MusicManager::AudioSourceReal();
    if (source == nullptr)
    {
        return;
    }
    // Only a sounding source is the ad's to give back afterwards.
    if (source->volume() > 0.0f)
    {
        musicSilencedByAds = true;
    }
    source->SetVolume(0.0f);
}

void AdsManager::RestoreMusic()
{
    if (!musicSilencedByAds)
    {
        return;
    }
    // The mark is cleared even if there is no source or the music is off, so one silencing leads
    // to at most one restore. Handlers can therefore call this repeatedly, as a grant followed by
    // a close does.
    musicSilencedByAds = false;
    Platform::AudioSource* source = MusicManager::AudioSourceReal();
    if (source != nullptr && MusicManager::IsOn())
    {
        // The volume goes to the music's ceiling, not to the level it had before the ad.
        source->SetVolume(MusicManager::MaxVolume());
    }
}

// Leaves the instance, the listeners of OnStateChanged and the game's busy flag as they are.
void AdsManager::ResetStatics()
{
    isDebugMode = false;
    TotalTimePlay = 0.0f;
    TotalSuccess = 0;
    LastTimeShowAd.reset();
    // Puts the real clock back if another function had been set in its place.
    clock = &Clock::now;
    currentType = AdType::Interstitial;
    currentEvent = AdEvent::Load;
    currentPlacement.clear();
    musicSilencedByAds = false;
    // The ready flags are statics of the helper types and outlive their components, so they have
    // to be cleared by hand.
    IronHelper::InterIsReady = false;
    IronHelper::RewardIsReady = false;
    MaxHelper::InterIsReady = false;
    MaxHelper::RewardIsReady = false;
}

void AdsManager::OnCreate()
{
    instance = this;
}

void AdsManager::OnStart()
{
    if (Platform::Toggle* toggle = debugToggle.Get())
    {
        toggle->onValueChanged.AddListener([this](bool value) { OnDebugToggle(value); });
    }
    // Init needs the instance that OnCreate sets, which is why it runs at this later stage.
    if (initAtStart)
    {
        Init();
    }
}

void AdsManager::OnDebugToggle(bool value)
{
    isDebugMode = value;
    if (value)
    {
        // The test goes through the normal checks, so the frequency rule or a missing connection
        // can still refuse it. The empty callback discards the answer.
        ShowInterstitial([](AdEvent) {}, gameObject().name(), "test");
    }
}

void AdsManager::OnAppPause(bool paused)
{
    // Both values are forwarded, so the SDK hears of the resume as well as the pause.
    Platform::Services::ads()->OnApplicationPause(paused);
}

void AdsManager::OnDestroy()
{
    // Nobody may reach a component that is gone.
    if (instance == this)
    {
        // A newer manager may have taken the slot in its OnCreate; the comparison keeps an older
        // one from clearing it.
        instance = nullptr;
    }
}
