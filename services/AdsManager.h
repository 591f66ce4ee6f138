#pragma once
// AdsManager: the one door through which the screens ask for ads.
//
// - An interstitial between runs, governed by the frequency rule
//   (IsTimeToShowAds), and a rewarded video that pays for continues,
//   unlocks, coins and gifts. Both answer their callback with one AdEvent
//   code: Fail, Success, NotInternet, NotAvailable or NotTimeToShow. A
//   rewarded video closed without a grant never answers, so a caller never
//   holds anything across ShowVideoReward waiting for its answer.
// - The network comes from the scene (adNetWork). IRONSOURCE and MAX go
//   through their helper (IronHelper, MaxHelper), which waits a while for an
//   ad to be ready (3 s for an interstitial, 5 s for a rewarded video)
//   behind the loading toast; ADMOD has no implementation and answers
//   NotAvailable in the same call.
// - Every ad status goes through SetStatus: it keeps the last status, zeroes
//   the play-time counter on a success, sets the game's busy flag exactly
//   while an ad is on screen (Show) and raises OnStateChanged.
// - While an ad is on screen the music is silent. The ad code restores the
//   music's own ceiling afterwards only when it was the ad code that
//   silenced it, and only while the music toggle is on (SilenceMusic,
//   RestoreMusic).
// - Placement and item ids serve the analytics only; the SDK is always
//   asked for the helper's default placement.
// None of the statics is saved: each launch starts with no play time, no
// successes and no last ad.
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Toggle.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

enum class AdType : std::int32_t
{
    Interstitial = 0,
    VideoReward = 1,
    // Never requested.
    Banner = 2,
};

// Ad states (Load, Offer, Show, Click, Close, reported to listeners) and
// callback codes (Fail, Success, NotInternet, NotAvailable, NotTimeToShow).
enum class AdEvent : std::int32_t
{
    Fail = -1,
    Load = 0,
    Offer = 1,
    Show = 2,
    Success = 3,
    Click = 4,
    Close = 5,
    Cancel = 6,
    NotInternet = 7,
    NotAvailable = 8,
    NotTimeToShow = 9,
};

// The ad networks a scene may choose.
enum class AdMobile : std::int32_t
{
    ADMOD = 0,
    IRONSOURCE = 1,
    MAX = 2,
};

std::string AdTypeName(AdType type);
std::string AdEventName(AdEvent event);

// The answer of one show request.
using AdCallback = std::function<void(AdEvent)>;

class AdsManager : public Platform::Component
{
public:
    using AdsDelegate = Platform::Event<AdType, AdEvent, std::string, std::string>;
    using Clock = std::chrono::system_clock;

    // Scene values.
    bool initAtStart = true;
    // The ad debug switch (optional): turning it on shows the test
    // interstitial.
    Platform::Handle<Platform::Toggle> debugToggle;
    AdMobile adNetWork = AdMobile::IRONSOURCE;

    // Handed to the network helper at initialisation.
    static inline bool isDebugMode = false;
    // Seconds of play accumulated since the last successful ad.
    static inline float TotalTimePlay = 0.0f;
    // Successful ads since the process started.
    static inline int TotalSuccess = 0;
    // The last successful ad; none before the first, so that no setting of
    // the rule's seconds is ever added to a time at the clock's limit.
    static inline std::optional<Clock::time_point> LastTimeShowAd;
    // The clock the frequency rule and SetStatus read.
    static inline Clock::time_point (*clock)() = &Clock::now;

    // (type, event, placement, item id) of every status.
    static AdsDelegate OnStateChanged;
    static inline AdsManager* instance = nullptr;

    // The last reported status.
    static inline AdType currentType = AdType::Interstitial;
    static inline AdEvent currentEvent = AdEvent::Load;
    static inline std::string currentPlacement;

    // The network in use: the instance's adNetWork (IRONSOURCE without one).
    static AdMobile AdNetwork();

    // Initialises the chosen network.
    static void Init();
    static void ShowInterstitial(AdCallback onSuccess, const std::string& placementName,
                                 const std::string& itemId);
    static void ShowVideoReward(AdCallback onSuccess, const std::string& placementName,
                                const std::string& itemId);
    // The error toast for a code a show answered (Fail, NotAvailable,
    // NotInternet); nothing for any other code.
    static void ShowNoticeOnFail(AdEvent onSuccess);
    // The loading toast "Checking video... please wait!" for 3 s.
    static void ShowNoticeOnLoading();
    // The status hub (see above). Nothing without an instance.
    static void SetStatus(AdType adType, AdEvent adEvent, const std::string& placementName,
                          const std::string& itemId);

    // The interstitial frequency rule.
    static bool IsTimeToShowAds();
    // The network is reachable by carrier data or a local network.
    static bool IsConnected();
    // The helper's rewarded-ready flag for IRONSOURCE or MAX; else false.
    static bool VideoRewaredIsReady();

    // An ad is on screen exactly while the last status is Show.
    static bool IsShowing() { return currentEvent == AdEvent::Show; }

    // The music around an ad (see above).
    static void SilenceMusic();
    static void RestoreMusic();

    // Back to a fresh launch: no play time, no successes, no last ad, no
    // last status, the music not silenced (tests and a fresh start).
    static void ResetStatics();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnAppPause(bool paused) override;
    void OnDestroy() override;

private:
    void OnDebugToggle(bool value);

    static inline bool musicSilencedByAds = false;
};
