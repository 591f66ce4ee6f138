/*
 * Tests the path of an ad request from AdsManager through the helper of the chosen network to the
 * SDK, and the answer's way back. AdsManager checks the network and, for interstitials, the time
 * rule; the helper then waits for an ad to be ready, shows it and reports through SetStatus, which
 * keeps the last status, the busy flag and the counters. The SDK is a recording fake whose replies
 * come at once, late or from another thread. Frames run at 1/60 s and the rule's clock is the
 * fixture's `now`, so waits and gaps are exact. Further fixtures cover the music during an ad and
 * the popup shown when offline.
 */
#include "platform/services/DesktopServices.h"
#include "services/AdsManager.h"
#include "services/IronHelper.h"
#include "tests/services/AdsFixture.h"
#include "tests/support/FakeServices.h"
#include "tests/support/LogCapture.h"
#include "tests/ui/UIFixture.h"
#include "ui/PopupMes.h"
#include "ui/UIToast.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using TestSupport::AdsScene;
using TestSupport::Answer;
using Status = std::tuple<AdType, AdEvent, std::string, std::string>;

namespace
{

class AdsManagerTest : public AdsScene
{
protected:
    // Records every status the hub raises.
    void WatchStatuses()
    {
        // The handler holds this fixture's address, so TearDown has to remove it before the
        // fixture is destroyed.
        statusId =
            AdsManager::OnStateChanged.Add([this](AdType type, AdEvent event, std::string p, std::string i)
                                           { statuses.emplace_back(type, event, p, i); });
    }
    // GoogleTest calls this even after an ASSERT has ended the test early, so the handler does not
    // outlive its fixture. The base comes last because it takes down the rest of the scene's
    // state.
    void TearDown() override
    {
        AdsManager::OnStateChanged.Remove(statusId);
        AdsScene::TearDown();
    }

    std::vector<Status> statuses;
    Platform::EventId statusId = 0;
};

} // namespace

// The play time needed is 30 s plus 15 s for each earlier ad, counting two at the most: 30 with
// none, 45 with one, 60 with two or five. A completed song is excused from the play time but not
// from the gap since the last ad, where 30 s is too short and 31 s is enough.
TEST_F(AdsManagerTest, FrequencyRuleCountsWholeSecondsOfPlaySinceTheLastAd)
{
    Build(AdMobile::IRONSOURCE);
    const struct
    {
        const char* name;
        int successes;
        float playTime;
        // Seconds since the last successful ad; none before the first.
        std::optional<int> sinceLastAd;
        GameState state;
        // Time left on the pass blocks ads only together with removedAds set to 1; the last two
        // cases differ in that field alone.
        double passLeft;
        int removedAds;
        bool expected;
    } cases[] = {
        {"first ad, 25 s of play", 0, 25.0f, std::nullopt, GameState::GameOver, 0.0, 0, false},
        {"first ad, 30 s of play", 0, 30.0f, std::nullopt, GameState::GameOver, 0.0, 0, true},
        {"29.9 s counts as 29", 0, 29.9f, std::nullopt, GameState::GameOver, 0.0, 0, false},
        {"a completed song needs no play time", 0, 0.0f, std::nullopt, GameState::Complete, 0.0, 0, true},
        {"one ad before: 44 s", 1, 44.0f, 44, GameState::GameOver, 0.0, 0, false},
        {"one ad before: 45 s", 1, 45.0f, 45, GameState::GameOver, 0.0, 0, true},
        {"two ads before: 59 s", 2, 59.0f, 59, GameState::GameOver, 0.0, 0, false},
        {"five ads before: 60 s, the rise stops at two", 5, 60.0f, 60, GameState::GameOver, 0.0, 0, true},
        {"never within 30 s of the last ad", 1, 100.0f, 30, GameState::Complete, 0.0, 0, false},
        {"31 s after the last ad", 1, 0.0f, 31, GameState::Complete, 0.0, 0, true},
        {"a limited pass with ads removed", 0, 30.0f, std::nullopt, GameState::Complete, 60.0, 1, false},
        {"a limited pass that keeps ads", 0, 30.0f, std::nullopt, GameState::Complete, 60.0, 0, true},
    };
    for (const auto& c : cases)
    {
        AdsManager::TotalSuccess = c.successes;
        AdsManager::TotalTimePlay = c.playTime;
        // The clock stands still during a test, so the gap is exactly the case's number of
        // seconds.
        AdsManager::LastTimeShowAd =
            c.sinceLastAd ? std::optional(now - std::chrono::seconds(*c.sinceLastAd)) : std::nullopt;
        GameStateManager::SetCurrentState(c.state);
        DataManager::UserData()->limitedPassTimeCountDown = c.passLeft;
        DataManager::UserData()->isRemovedAds = c.removedAds;
        EXPECT_EQ(AdsManager::IsTimeToShowAds(), c.expected) << c.name;
    }
    // The last case was allowed, and nothing else has changed since, so the refusal comes from the
    // missing profile.
    DataManager::gameData = nullptr;
    EXPECT_FALSE(AdsManager::IsTimeToShowAds()) << "no profile";
}

// Remote configuration may set either setting to anything (-9999 for a key
// it does not hold): the rule answers without overflowing, before the first
// ad as after one.
TEST_F(AdsManagerTest, FrequencyRuleHoldsForEverySettingOfItsSeconds)
{
    Build(AdMobile::IRONSOURCE);
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Plain int arithmetic would not hold here: 30 + 2 x the largest int is far out of range, as
    // is the smallest int with itself added twice. The case with -9999 twice and an ad 0 s ago is
    // allowed, so the gap since the last ad also follows the setting and is not a fixed 30 s.
    const struct
    {
        int toShow;
        int redue;
        int successes;
        // Seconds since the last successful ad; none before the first.
        std::optional<int> sinceLastAd;
        bool expected;
    } cases[] = {
        {-9999, 15, 0, std::nullopt, true},
        {-9999, 15, 1, 31, true},
        {-9999, -9999, 2, 0, true},
        {kMax, 15, 0, std::nullopt, false},
        {kMax, 15, 2, std::nullopt, false},
        {kMax, 15, 1, 31, false},
        {kMin, 15, 0, std::nullopt, true},
        {kMin, 15, 1, 31, true},
        {kMin, kMin, 2, 31, true},
        {30, kMax, 2, 31, false},
        {30, kMin, 2, 31, true},
        {0, 0, 0, std::nullopt, true},
    };
    // `now` is moved back and forth inside the loop, so its first value is kept to return to.
    const Clock::time_point start = now;
    for (const auto& c : cases)
    {
        AdsManager::ResetStatics();
        if (c.sinceLastAd)
        {
            // The last ad's time is taken from the clock when a success is reported. The clock is
            // set back, the success is raised, and then the clock returns to the start.
            now = start - std::chrono::seconds(*c.sinceLastAd);
            AdsManager::clock = []
            {
                return now;
            };
            AdsManager::SetStatus(AdType::Interstitial, AdEvent::Success, "p", "i");
        }
        now = start;
        AdsManager::clock = []
        {
            return now;
        };
        // Written after SetStatus, because a success adds one to TotalSuccess and sets
        // TotalTimePlay to 0.
        AdsManager::TotalSuccess = c.successes;
        // 60 s is the most that the usual 30 and 15 can ask for, so a refusal comes from the
        // case's own settings.
        AdsManager::TotalTimePlay = 60.0f;
        GameStateManager::SetCurrentState(GameState::GameOver);
        DataManager::GameConfig()->timePlayToShowAds = c.toShow;
        DataManager::GameConfig()->timePlayRedueToShowAds = c.redue;
        EXPECT_EQ(AdsManager::IsTimeToShowAds(), c.expected)
            << c.toShow << " + " << c.redue << " x " << c.successes << ", last ad "
            << (c.sinceLastAd ? std::to_string(*c.sinceLastAd) + " s ago" : "none");
    }
}

TEST_F(AdsManagerTest, TheSecondInterstitialOfASessionLoadsAndShows)
{
    services.ads->LoadsInterstitial(Answer::AtOnce);
    services.ads->ShowsInterstitial(Answer::AtOnce);
    Build(AdMobile::IRONSOURCE);
    // Loading the scene initialises the network, which asks for the first interstitial before any
    // frame has run.
    ASSERT_EQ(services.ads->log.Count("LoadInterstitial"), 1);
    ASSERT_TRUE(IronHelper::InterIsReady);

    AdsManager::TotalTimePlay = 30.0f;
    AdsManager::ShowInterstitial(Record(), "GameOverScreen", "on_result");
    // No frame runs between the request and this check, so the show, the close and the answer all
    // happen inside the call.
    EXPECT_EQ(answers, std::vector<AdEvent>{AdEvent::Success}) << "ready at once: shown with no wait";
    EXPECT_EQ(services.ads->log.Count("LoadInterstitial"), 2) << "the close loads the next one";
    EXPECT_EQ(AdsManager::TotalSuccess, 1);
    EXPECT_EQ(AdsManager::TotalTimePlay, 0.0f);

    // The second ad has to pass both limits: more than 30 s since the first, and 30 + 15 = 45 s of
    // play.
    now += std::chrono::seconds(31);
    AdsManager::TotalTimePlay = 45.0f;
    AdsManager::ShowInterstitial(Record(), "GameOverScreen", "on_result");
    EXPECT_EQ(answers, (std::vector<AdEvent>{AdEvent::Success, AdEvent::Success}));
    EXPECT_EQ(services.ads->log.Count("ShowInterstitial"), 2);
    // One load at the start and one after each of the two closes.
    EXPECT_EQ(services.ads->log.Count("LoadInterstitial"), 3);
}

TEST_F(AdsManagerTest, AStaleReadyFlagDoesNotStopTheReload)
{
    services.ads->LoadsInterstitial(Answer::AtOnce);
    Build(AdMobile::IRONSOURCE);
    ASSERT_TRUE(IronHelper::InterIsReady);
    // The SDK lost its ad while the cached flag still says ready.
    services.ads->interstitialReady = false;
    // Without a handler the reload gets no reply, so nothing can set the ready flag again before
    // it is checked.
    services.ads->onLoadInterstitial = nullptr;
    // This entry skips AdsManager's checks and the readiness wait, so the stale flag meets the
    // SDK's own answer directly.
    IronHelper::ShowInterstitialDoNotWait(Record(), "p", "i");
    EXPECT_EQ(answers, std::vector<AdEvent>{AdEvent::NotAvailable});
    EXPECT_EQ(services.ads->log.Count("LoadInterstitial"), 2) << "the not-ready show asks the SDK to load";
    EXPECT_FALSE(IronHelper::InterIsReady);
}

TEST_F(AdsManagerTest, FourFailedLoadsEndTheRetriesUntilAShowFindsNoAd)
{
    TestSupport::LogCapture logs;
    services.ads->FailsInterstitialLoad(Answer::AtOnce);
    Build(AdMobile::IRONSOURCE);
    EXPECT_EQ(services.ads->log.Count("LoadInterstitial"), 1);
    // 179 frames are one short of 3 s; the next frame completes them and brings the retry.
    Frames(179);
    EXPECT_EQ(services.ads->log.Count("LoadInterstitial"), 1) << "the retry waits 3 s";
    Frames(1);
    EXPECT_EQ(services.ads->log.Count("LoadInterstitial"), 2);
    // The remaining retries fall at 6 s and 9 s. These frames run on to 13 s, past the 12 s at
    // which one more would have come.
    Frames(600);
    EXPECT_EQ(services.ads->log.Count("LoadInterstitial"), 4) << "the first load and three retries";
    EXPECT_TRUE(
        logs.Contains(Platform::LogLevel::Error, "InterOnLoadFailed No fill re-trying in 3 seconds 3/3"));

    AdsManager::TotalTimePlay = 30.0f;
    AdsManager::ShowInterstitial(Record(), "GameOverScreen", "on_result");
    // 12 x 0.25 s = 3 s, which is 180 frames.
    EXPECT_EQ(FramesUntilAnswer(400), 180) << "12 readiness checks 0.25 s apart";
    EXPECT_EQ(answers, std::vector<AdEvent>{AdEvent::NotAvailable});
    EXPECT_EQ(services.ads->log.Count("LoadInterstitial"), 5) << "the show reloads at once";
    // Another 3 s later the reload is tried again, which the used-up count of 3 would have
    // prevented had the show not reset it.
    Frames(180);
    EXPECT_EQ(services.ads->log.Count("LoadInterstitial"), 6) << "with fresh retries";
}

TEST_F(AdsManagerTest, ARewardedVideoAnswersOnlyForAGrantAndOnTheMainThread)
{
    const struct
    {
        const char* name;
        bool grant;
        bool grantAfterClose;
        Answer answer;
    } cases[] = {
        {"grant, then close", true, false, Answer::AtOnce},
        {"close, then grant", true, true, Answer::AtOnce},
        {"grant from the SDK's thread", true, false, Answer::WorkerThread},
        {"closed without a grant", false, false, Answer::AtOnce},
    };
    Build(AdMobile::IRONSOURCE);
    for (const auto& c : cases)
    {
        answers.clear();
        answerThreads.clear();
        // Set for each case again, both as the SDK's own state and as the event the helper listens
        // to.
        services.ads->rewardedAvailable = true;
        auto& events = services.ads->events;
        events.rewardedAvailabilityChanged.Raise(true);
        services.ads->onShowRewarded = [&](const std::string& placement)
        {
            // The placement is copied into the reply because the reply may run after this handler
            // has returned.
            services.ads->Respond(c.answer,
                                  [&, placement]
                                  {
                                      // The SDK may report the grant before or after the close.
                                      // Both orders must give one Success, so a close alone cannot
                                      // be taken as the final word.
                                      if (c.grant && !c.grantAfterClose)
                                      {
                                          events.rewardedGranted.Raise(placement);
                                      }
                                      events.rewardedClosed.Raise();
                                      if (c.grant && c.grantAfterClose)
                                      {
                                          events.rewardedGranted.Raise(placement);
                                      }
                                  });
        };
        // The show without the wait, between frames: what the SDK raises
        // inside it can reach the game only through the main thread's queue.
        IronHelper::ShowRewardedDoNotWait(Record(), "Reborn", "stage1");
        EXPECT_EQ(services.ads->log.Count("ShowRewardedVideo"), 1) << c.name;
        EXPECT_TRUE(answers.empty()) << c.name << ": the grant waits for the main thread";
        // One frame empties the main thread's queue, and with it the grant reaches the callback.
        Frames(1);
        if (c.grant)
        {
            EXPECT_EQ(answers, std::vector<AdEvent>{AdEvent::Success}) << c.name;
            EXPECT_EQ(answerThreads, std::vector<std::thread::id>{mainThread}) << c.name;
            EXPECT_EQ(AdsManager::currentEvent, AdEvent::Success) << c.name;
        }
        else
        {
            // Ten seconds without an answer: a caller gets no callback at all for a video closed
            // early.
            Frames(600);
            EXPECT_TRUE(answers.empty()) << c.name << ": never answered";
        }
        // The count of one show is checked for each case, so earlier calls must not remain in the
        // log.
        services.ads->log.Clear();
    }
}

TEST_F(AdsManagerTest, TheRewardedWaitChecksEveryQuarterSecondAndShowsAnEighthLater)
{
    Build(AdMobile::IRONSOURCE);
    AdsManager::ShowVideoReward(Record(), "UnlockStage", "stage4");
    Frames(72);
    // Available at 1.2 s: the check at 1.25 s sees it, the show follows at 1.375 s.
    services.ads->rewardedAvailable = true;
    services.ads->events.rewardedAvailabilityChanged.Raise(true);
    // 72 + 10 = 82 frames are 1.367 s, just before the show; the 83rd passes 1.375 s. Showing
    // straight from the check at 1.25 s would already have happened by frame 75.
    Frames(10);
    EXPECT_EQ(services.ads->log.Count("ShowRewardedVideo"), 0);
    Frames(1);
    EXPECT_EQ(services.ads->log.Count("ShowRewardedVideo"), 1);
    EXPECT_EQ(AdsManager::currentEvent, AdEvent::Show);
    EXPECT_TRUE(GameStateManager::isBusy) << "an ad on screen";
}

TEST_F(AdsManagerTest, EachWayOfFailingAnswersItsCode)
{
    // Nothing has been built yet, so both calls have to answer without an AdsManager object
    // instead of dropping the callback.
    TestSupport::LogCapture logs;
    // No front door in the scene.
    AdsManager::ShowInterstitial(Record(), "p", "i");
    AdsManager::ShowVideoReward(Record(), "p", "i");
    EXPECT_EQ(answers, (std::vector<AdEvent>{AdEvent::NotAvailable, AdEvent::NotAvailable}));
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Error, "[AdsManager] NULL"));

    // A network with no implementation answers in the same call.
    answers.clear();
    Build(AdMobile::ADMOD);
    // Enough play time for the rule, so the answer that follows is about the network and not about
    // time.
    AdsManager::TotalTimePlay = 30.0f;
    AdsManager::ShowInterstitial(Record(), "p", "i");
    AdsManager::ShowVideoReward(Record(), "p", "i");
    EXPECT_EQ(answers, (std::vector<AdEvent>{AdEvent::NotAvailable, AdEvent::NotAvailable}));
    EXPECT_FALSE(AdsManager::VideoRewaredIsReady());

    // Not time to show.
    answers.clear();
    AdsManager::TotalTimePlay = 10.0f;
    AdsManager::ShowInterstitial(Record(), "p", "i");
    EXPECT_EQ(answers, std::vector<AdEvent>{AdEvent::NotTimeToShow});

    // Offline: no SDK call, the status says why.
    answers.clear();
    online = false;
    WatchStatuses();
    // Only 10 s have been played, yet the answer is NotInternet and not NotTimeToShow: the
    // connection is checked before the time rule.
    AdsManager::ShowInterstitial(Record(), "GameOverScreen", "on_result");
    EXPECT_EQ(answers, std::vector<AdEvent>{AdEvent::NotInternet});
    EXPECT_EQ(statuses.back(),
              Status(AdType::Interstitial, AdEvent::NotInternet, "GameOverScreen", "on_result"));
    AdsManager::ShowVideoReward(Record(), "Reborn", "");
    EXPECT_EQ(answers.back(), AdEvent::NotInternet);
    // The scene holds no PopupMes, so the attempt to open it shows up as this error.
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Error, "PopupMes NULL")) << "the popup was asked for";
    EXPECT_EQ(services.ads->log.Count("ShowInterstitial"), 0);
}

TEST_F(AdsManagerTest, TheHelperOfTheSecondNetworkWaitsOutItsBudgetAndFails)
{
    Build(AdMobile::MAX);
    AdsManager::TotalTimePlay = 30.0f;
    AdsManager::ShowInterstitial(Record(), "p", "i");
    // 0.125 + 12 x 0.25 = 3.125 s, or 187.5 frames, so the answer comes on the 188th.
    EXPECT_EQ(FramesUntilAnswer(400), 188) << "0.125 s, then 12 checks";
    AdsManager::ShowVideoReward(Record(), "p", "i");
    // 20 x 0.25 + 0.125 = 5.125 s, or 307.5 frames, so the answer comes on the 308th.
    EXPECT_EQ(FramesUntilAnswer(400), 308) << "20 checks, then 0.125 s";
    EXPECT_EQ(answers, (std::vector<AdEvent>{AdEvent::Fail, AdEvent::Fail}));
}

TEST_F(AdsManagerTest, TheMissingHelperFailsAtOnce)
{
    TestSupport::LogCapture logs;
    // The network is one that has an implementation, but its helper is left out of the scene. That
    // answers Fail, whereas a network without an implementation answers NotAvailable.
    Build(AdMobile::IRONSOURCE, false);
    AdsManager::TotalTimePlay = 30.0f;
    AdsManager::ShowInterstitial(Record(), "p", "i");
    AdsManager::ShowVideoReward(Record(), "p", "i");
    EXPECT_EQ(answers, (std::vector<AdEvent>{AdEvent::Fail, AdEvent::Fail}));
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Error, "[IRON ]instance NULL"));
}

TEST_F(AdsManagerTest, TheStatusHubKeepsTheLastStatusTheBusyFlagAndTheCounters)
{
    Build(AdMobile::IRONSOURCE);
    WatchStatuses();
    // A value other than 0, so the reset by the success can be seen.
    AdsManager::TotalTimePlay = 12.0f;
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Show, "Reborn", "stage1");
    // Show marks the game as busy and Success clears it again. An ad that never reported its end
    // would leave the flag set.
    EXPECT_TRUE(GameStateManager::isBusy);
    EXPECT_TRUE(AdsManager::IsShowing());
    EXPECT_EQ(AdsManager::currentPlacement, "Reborn");
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Success, "Reborn", "stage1");
    EXPECT_FALSE(GameStateManager::isBusy);
    EXPECT_EQ(AdsManager::TotalTimePlay, 0.0f);
    EXPECT_EQ(AdsManager::TotalSuccess, 1);
    EXPECT_EQ(AdsManager::LastTimeShowAd, now);
    EXPECT_EQ(statuses, (std::vector<Status>{{AdType::VideoReward, AdEvent::Show, "Reborn", "stage1"},
                                             {AdType::VideoReward, AdEvent::Success, "Reborn", "stage1"}}));
}

TEST_F(AdsManagerTest, TheDebugSwitchShowsTheTestInterstitialAndThePauseReachesTheSdk)
{
    services.ads->LoadsInterstitial(Answer::AtOnce);
    auto& switchObject = scene().CreateObject("AdsDebug");
    auto* debugSwitch = switchObject.AddComponent<Platform::Toggle>();
    // Off without a notification, so that the later SetIsOn(true) is a real change and reaches the
    // manager.
    debugSwitch->SetIsOnWithoutNotify(false);
    // The toggle is handed over in the configure step, which runs before the scene is loaded, so
    // the manager has it from the start.
    Build(AdMobile::IRONSOURCE, true,
          [&](AdsManager& ads) { ads.debugToggle = Platform::Handle<Platform::Toggle>(debugSwitch); });
    WatchStatuses();
    AdsManager::TotalTimePlay = 30.0f;
    debugSwitch->SetIsOn(true);
    EXPECT_TRUE(AdsManager::isDebugMode);
    ASSERT_FALSE(statuses.empty());
    // The switch leads to a show in the same call, with a placement and an item of its own that
    // tell it apart from the game's requests.
    EXPECT_EQ(statuses.back(), Status(AdType::Interstitial, AdEvent::Show, "Ads", "test"));

    engine.SetPaused(true);
    EXPECT_EQ(services.ads->log.Calls().back().name, "OnApplicationPause");
    EXPECT_EQ(services.ads->log.Calls().back().argument, "true");
}

namespace
{

enum class Ad
{
    Interstitial,
    Rewarded,
    FailedBackgroundLoad,
};

struct MusicCase
{
    const char* name;
    bool musicOn;
    Ad ad;
    // The music toggle is switched off while the ad is on screen.
    bool switchedOffDuringAd;
    // Set on the source after the scene is built, in place of the volume BuildMusic chose.
    float volumeBefore;
    float volumeAfter;
};

// GoogleTest finds this by the argument's type and prints the case's name instead of the bytes of
// the struct.
void PrintTo(const MusicCase& c, std::ostream* os)
{
    *os << c.name;
}

class AdsMusicTest : public AdsScene, public ::testing::WithParamInterface<MusicCase>
{
};

} // namespace

// An ad silences the music and gives the volume back when it ends, unless the player has switched
// the music off in the meantime. An ad that never reached the screen has silenced nothing and must
// leave the volume alone.
TEST_P(AdsMusicTest, TheAdGivesBackOnlyTheSilenceItMade)
{
    const MusicCase& c = GetParam();
    BuildMusic(c.musicOn);
    auto& ads = *services.ads;
    if (c.ad == Ad::FailedBackgroundLoad)
    {
        // The load is started when the scene is built, and its failure is held back until
        // ReleaseLate, by which time the music plays at the case's volume.
        ads.FailsInterstitialLoad(Answer::Late);
    }
    else
    {
        ads.LoadsInterstitial(Answer::AtOnce);
        // The load answers at once but the show answers late, which keeps the ad on screen while
        // the test looks at the volume and uses the toggle.
        ads.ShowsInterstitial(Answer::Late);
        ads.rewardedAvailable = true;
        ads.onShowRewarded = [&ads](const std::string& placement)
        {
            ads.Respond(Answer::Late,
                        [&ads, placement]
                        {
                            ads.events.rewardedGranted.Raise(placement);
                            ads.events.rewardedClosed.Raise();
                        });
        };
    }
    Build(AdMobile::IRONSOURCE);
    source->SetVolume(c.volumeBefore);
    AdsManager::TotalTimePlay = 30.0f;
    if (c.ad == Ad::Interstitial)
    {
        IronHelper::ShowInterstitialDoNotWait(Record(), "GameOverScreen", "on_result");
    }
    else if (c.ad == Ad::Rewarded)
    {
        IronHelper::ShowRewardedDoNotWait(Record(), "Reborn", "stage1");
    }
    if (c.ad != Ad::FailedBackgroundLoad)
    {
        EXPECT_EQ(source->volume(), 0.0f) << "silent while the ad is on screen";
    }
    if (c.switchedOffDuringAd)
    {
        // The volume was 0.75 before the ad, but giving that back now would play music the player
        // has just switched off.
        toggle->SetIsOn(false);
    }
    // The held replies run here, and the frame after them delivers what they queued for the main
    // thread.
    ads.ReleaseLate();
    Frames(1);
    EXPECT_FLOAT_EQ(source->volume(), c.volumeAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdsMusicTest,
    ::testing::Values(MusicCase{"OnInterstitial", true, Ad::Interstitial, false, 0.75f, 0.75f},
                      MusicCase{"OnRewarded", true, Ad::Rewarded, false, 0.75f, 0.75f},
                      MusicCase{"OffInterstitial", false, Ad::Interstitial, false, 0.0f, 0.0f},
                      MusicCase{"OffRewarded", false, Ad::Rewarded, false, 0.0f, 0.0f},
                      MusicCase{"SwitchedOffDuringTheAd", true, Ad::Interstitial, true, 0.75f, 0.0f},
                      MusicCase{"BackgroundLoadFailureDuringARun", true, Ad::FailedBackgroundLoad, false,
                                0.4f, 0.4f}),
    [](const ::testing::TestParamInfo<MusicCase>& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, NoLogLineCarriesAKeyOrAnId)
{
    // Capturing starts before the scene is built, since the initialisation is where keys and ids
    // are handled.
    TestSupport::LogCapture logs;
    const std::string advertiserId = "a1b2c3d4-0000-4e5f-8a9b-112233445566";
    services.ads->advertiserId = advertiserId;
    services.ads->FailsInterstitialLoad(Answer::AtOnce);
    services.ads->rewardedAvailable = true;
    // Debug mode is switched on before loading, so the additional integration check and its log
    // lines are covered too.
    Build(AdMobile::IRONSOURCE, true, [](AdsManager&) { AdsManager::isDebugMode = true; });
    const auto calls = services.ads->log.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().name, "Init");
    EXPECT_EQ(calls.front().argument, "7e41b8c2 rewardedvideo,interstitial") << "the setting's key";
    EXPECT_EQ(services.ads->log.Count("ValidateIntegration"), 1) << "debug";
    // Ten seconds take in the three load retries at 3, 6 and 9 s and whatever they log.
    Frames(600);
    IronHelper::ShowRewardedDoNotWait(Record(), "Reborn", "stage1");
    // A failed show is raised as well, so the lines of the error path are searched with the
    // others.
    services.ads->events.rewardedShowFailed.Raise(Platform::AdError{1, "Show failed"});
    Frames(1);

    const std::vector<std::string> secrets = {"7e41b8c2", "5c0e7b19", "9f2d60a3", advertiserId};
    // With no entries at all the loops below would pass without having checked anything.
    ASSERT_FALSE(logs.Entries().empty());
    for (const auto& entry : logs.Entries())
    {
        for (const auto& secret : secrets)
        {
            EXPECT_EQ(entry.message.find(secret), std::string::npos) << entry.message;
        }
    }
    // The log may say that an id is set, but not what it is.
    EXPECT_TRUE(logs.Contains("[IRON ]Init: userId set advertiserId set"));
}

TEST_F(AdsManagerTest, TheKeyByPlatformAndTheUserIdComeFromTheRuntimeAndNeitherIsLogged)
{
    TestSupport::LogCapture logs;
    // All the made-up ids contain the same word, so one search for it covers every one of them.
    const std::string advertisingId = "ad-id-SECRET-9";
    const struct
    {
        const char* name;
        Platform::PlatformKind platform;
        std::string advertiserId;
        std::string key;
        // The advertiser id serves as user id when there is one; otherwise the device id takes its
        // place.
        std::string userId;
    } cases[] = {
        {"android, no advertiser id", Platform::PlatformKind::Android, "", "5c0e7b19", "device-SECRET-1"},
        {"iphone", Platform::PlatformKind::IPhone, "adv-SECRET-77", "9f2d60a3", "adv-SECRET-77"},
        {"another platform", Platform::PlatformKind::Other, "", "7e41b8c2", "device-SECRET-1"},
    };
    for (const auto& c : cases)
    {
        // Declared before the engine, so it is destroyed after it and the components can use it to
        // the end.
        TestSupport::FakeServices remote;
        remote.facts->platform = c.platform;
        remote.facts->deviceId = "device-SECRET-1";
        remote.facts->advertisingId = advertisingId;
        services.ads->advertiserId = c.advertiserId;
        services.ads->log.Clear();
        // The key is chosen during initialisation, so each platform needs an engine and an ads
        // object of its own.
        Platform::Engine fresh(std::make_unique<Platform::HeadlessBackend>(1));
        auto& object = fresh.scene().CreateObject("Ads");
        object.AddComponent<AdsManager>()->adNetWork = AdMobile::IRONSOURCE;
        object.AddComponent<IronHelper>();
        fresh.Load();
        const auto calls = services.ads->log.Calls();
        ASSERT_FALSE(calls.empty()) << c.name;
        EXPECT_EQ(calls.front().argument, c.key + " rewardedvideo,interstitial") << c.name;
        // Empty until a call is found, so a user id that was never set differs from one set to an
        // empty text.
        std::optional<std::string> userId;
        for (const auto& call : calls)
        {
            if (call.name == "SetUserId")
            {
                userId = call.argument;
            }
        }
        EXPECT_EQ(userId, c.userId) << c.name;
        EXPECT_EQ(remote.facts->recorder.Count("RequestAdvertisingId"), 1u) << c.name;
    }
    EXPECT_TRUE(logs.Contains("[IRON]: advertisingId set True "));
    for (const auto& entry : logs.Entries())
    {
        for (const std::string secret : {"SECRET", "5c0e7b19", "9f2d60a3", "7e41b8c2"})
        {
            EXPECT_EQ(entry.message.find(secret), std::string::npos) << entry.message;
        }
    }
}

TEST_F(AdsManagerTest, OnTheDesktopEveryWaitEndsWithinItsTimeOut)
{
    // This machine's own forms: no ad network, no games service.
    Platform::Services::Bind(Platform::DesktopServices());
    Build(AdMobile::IRONSOURCE);
    AdsManager::TotalTimePlay = 30.0f;
    AdsManager::ShowInterstitial(Record(), "GameOverScreen", "on_result");
    // The same 3 s and 5.125 s as with a network that has no ad ready: a platform without ads
    // still answers each request, so the game does not hang on it.
    EXPECT_EQ(FramesUntilAnswer(400), 180);
    AdsManager::ShowVideoReward(Record(), "UnlockStage", "stage4");
    EXPECT_EQ(FramesUntilAnswer(400), 308);
    EXPECT_EQ(answers, (std::vector<AdEvent>{AdEvent::NotAvailable, AdEvent::NotAvailable}));
    EXPECT_FALSE(AdsManager::VideoRewaredIsReady());
    EXPECT_FALSE(Platform::Services::games()->IsAuthenticated());
}

namespace
{

// The message popup of the UI root, for the offline rewarded path.
class AdsPopupTest : public TestSupport::UIRootFixture
{
protected:
    void SetUp() override
    {
        UIAnimation& panel = Panel("PopupMes", UIAnimation::NavigationType::Popup, UIAnimation::Type::SlideIn,
                                   UIAnimation::Type::SlideOut);
        auto* popup = panel.gameObject().AddComponent<PopupMes>();
        popup->anim = &panel;
        popup->title = Label("Title", panel.rectTransform);
        popup->message = Label("Message", panel.rectTransform);
        popup->confirmButtonContent = Label("Confirm", panel.rectTransform);
        popup->cancelButtonContent = Label("Cancel", panel.rectTransform);
        // No network is initialised; the object is there only so that requests get as far as the
        // connection check.
        scene().CreateObject("Ads").AddComponent<AdsManager>()->initAtStart = false;
        Platform::Network::SetReachabilityProvider([] { return Platform::NetworkReachability::None; });
        shownId = PopupMes::OnShown.Add([this](std::string title, std::string message)
                                        { shown.emplace_back(title, message); });
        Frames(1);
    }
    void TearDown() override
    {
        // The handler writes into this fixture's list, so it must be gone before the fixture is.
        PopupMes::OnShown.Remove(shownId);
        Platform::Network::SetReachabilityProvider({});
        AdsManager::ResetStatics();
    }
    Platform::Text* Label(const std::string& name, Platform::RectTransform* parent)
    {
        return Element(name, {100.0f, 40.0f}, {0.0f, 0.0f}, parent)
            .gameObject()
            .AddComponent<Platform::Text>();
    }

    TestSupport::FakeAdsAndGames services;
    std::vector<std::pair<std::string, std::string>> shown;
    Platform::EventId shownId = 0;
};

} // namespace

TEST_F(AdsPopupTest, OfflineTheRewardedPathShowsTheConnectionErrorAndTheInterstitialDoesNot)
{
    std::vector<AdEvent> answers;
    AdsManager::ShowInterstitial([&](AdEvent code) { answers.push_back(code); }, "GameOverScreen",
                                 "on_result");
    // An interstitial is not something the player asked for, and being offline is only answered to
    // the caller. The rewarded request below also opens the popup.
    EXPECT_TRUE(shown.empty());
    AdsManager::ShowVideoReward([&](AdEvent code) { answers.push_back(code); }, "Reborn", "");
    EXPECT_EQ(answers, (std::vector<AdEvent>{AdEvent::NotInternet, AdEvent::NotInternet}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "Connection Error");
    EXPECT_EQ(shown[0].second,
              "Failed to connect to server. Please check your internet connection and try again!");
    EXPECT_TRUE(PopupMes::CanHideOnHardwareButtonClick) << "the back key may close it";
}

TEST_F(AdsPopupTest, TheNoticeOfAFailedShowIsAnErrorToastForItsCode)
{
    scene().CreateObject("Toast").AddComponent<UIToast>();
    std::vector<std::pair<std::string, ToastType>> toasts;
    const auto toastId =
        UIToast::OnShown.Add([&](std::string text, ToastType type) { toasts.emplace_back(text, type); });
    // A null toast means that none may appear: a success, a refusal by the time rule and the
    // player's own close or cancel stay silent.
    const struct
    {
        AdEvent code;
        const char* toast;
    } cases[] = {
        {AdEvent::Fail, "Something wrong, please try again...!"},
        {AdEvent::NotAvailable, "Video not ready, please try again...!"},
        {AdEvent::NotInternet, "Please check your internet connection...!"},
        {AdEvent::Success, nullptr},
        {AdEvent::NotTimeToShow, nullptr},
        {AdEvent::Close, nullptr},
        {AdEvent::Cancel, nullptr},
    };
    for (const auto& c : cases)
    {
        toasts.clear();
        AdsManager::ShowNoticeOnFail(c.code);
        if (c.toast == nullptr)
        {
            EXPECT_TRUE(toasts.empty()) << AdEventName(c.code);
            continue;
        }
        ASSERT_EQ(toasts.size(), 1u) << AdEventName(c.code);
        EXPECT_EQ(toasts[0].first, c.toast);
        EXPECT_EQ(toasts[0].second, ToastType::Error);
    }
    UIToast::OnShown.Remove(toastId);
}
