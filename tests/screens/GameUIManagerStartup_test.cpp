// Start-up from the creation hook to the main screen: the steps in order,
// the remote services fast, slow and failing, the splash's least time on the
// local clock, the three ways on, the remote configuration written into the
// loaded one and the remote stage list merged into the catalogue.
#include "data/DataAssets.h"
#include "platform/core/BackgroundTasks.h"
#include "platform/scene/Input.h"
#include "screens/GameUIManager.h"
#include "tests/screens/StartupScene.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/WatchedTaskRunner.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

using Platform::LogLevel;
using TestSupport::AnswerMode;

namespace
{

// Shared base of the start-up fixtures here. Tests arrange the save file, the loaded configuration
// and the fake services first, call Start, then step frames by hand. Sixty frames make one second
// of the local clock, so a frame count in an expectation is a time: 60 is 1 s, 300 is 5 s.
class GameUIManagerStartup : public TestSupport::StartupScene
{
protected:
    // The configuration object held by the scene's data. Tests write to it before Start, so that
    // start-up takes the changed values as its loaded ones.
    GameConfig& Loaded() { return *data->configData->config; }
    // The configuration the game reads through DataManager. Remote values are checked here, and
    // against Loaded() where a field must have stayed as it was.
    GameConfig& Config() { return *DataManager::GameConfig(); }
    // The ids of the stage catalogue in list order.
    static std::vector<std::string> Ids()
    {
        // Ids are copied in list order without sorting, so a comparison with the result checks the
        // catalogue's order as well as its content.
        std::vector<std::string> ids;
        for (const auto& stage : DataManager::StageDatas()->list)
        {
            ids.push_back(stage->id);
        }
        return ids;
    }
    // Idle comes after the main screen's show has ended, so waiting for it also waits for the
    // whole way through start-up. A run stopped at the update prompt or sent into a stage does not
    // reach it.
    bool Idle() const { return GameStateManager::CurrentState() == GameState::Idle; }
};

TEST_F(GameUIManagerStartup, FastServicesGoFromTheSavedGameToTheMainScreenThenIdle)
{
    // The save has to exist before Start. Without it the player counts as new, and the first-play
    // rule would lead into a stage instead of the main screen.
    SaveReturningPlayer();
    remote->remoteConfig->SetFetched({{"timePlayToShowAds", "45"}, {"gameLevelMin", "0.5"}});
    std::vector<std::string> announced;
    // The three handlers write into one vector, so the later comparison checks the order across
    // the catalogues: theme, then character, then balloon. They are added before Start because the
    // announcements come during start-up.
    const auto themes = ItemDatas<ThemeData>::OnChanged.Add([&](const std::shared_ptr<ThemeData>& item, auto)
                                                            { announced.push_back("theme " + item->id); });
    const auto characters =
        ItemDatas<CharacterData>::OnChanged.Add([&](const std::shared_ptr<CharacterData>& item, auto)
                                                { announced.push_back("character " + item->id); });
    const auto balloons = ItemDatas<BalloonData>::OnChanged.Add(
        [&](const std::shared_ptr<BalloonData>& item, auto) { announced.push_back("balloon " + item->id); });
    Start();

    // The services answer at once here, so the splash's least time of one second decides the
    // frame: 1 s at 60 frames a second is frame 60.
    EXPECT_EQ(UntilMainScreenShows(), 60) << "one whole second after the creation hook";
    EXPECT_EQ(announced, (std::vector<std::string>{"theme day", "character runner", "balloon red"}));
    EXPECT_EQ(DataManager::UserData()->VersionInstall(), 1801010000);
    EXPECT_EQ(DataManager::UserData()->VersionCurrent(), UIManager::BundleVersion());
    EXPECT_EQ(remote->remoteConfig->recorder.Count("SetDefaults"), 1u);
    ASSERT_EQ(remote->remoteConfig->recorder.Calls("Fetch").size(), 1u);
    EXPECT_EQ(remote->remoteConfig->recorder.Calls("Fetch")[0].arguments, std::vector<std::string>{"12"});
    EXPECT_EQ(Config().timePlayToShowAds, 45);
    // Both fetched values arrive as text. "45" has to become the integer 45 and "0.5" the float
    // 0.5, in place of the loaded 30 and 0.6.
    EXPECT_FLOAT_EQ(Config().gameLevelMin, 0.5f);
    EXPECT_TRUE(logs.Contains("Load GPGSManager Done"));
    EXPECT_TRUE(logs.Contains("loadGameIn: 1s"));
    EXPECT_TRUE(services.analytics->Has("loadgame", "in_seconds", std::int64_t{1}));

    // The main screen starts to show at frame 60, but the state is still LoadMain while the show
    // plays. The statuses below are read after this wait, when the splash has finished hiding too.
    ASSERT_GT(Until([this] { return Idle(); }), 0);
    EXPECT_EQ(mainScreen->Status(), UIAnimStatus::IsShow) << "Idle once the show has ended";
    EXPECT_EQ(splash->Status(), UIAnimStatus::IsHide);
    EXPECT_EQ(states, (std::vector<GameState>{GameState::LoadMain, GameState::Idle}));
    EXPECT_EQ(Sent("dofetchremotedata_"), std::vector<std::string>{"dofetchremotedata_completed"});
    EXPECT_EQ(OpenSources(), std::vector<std::string>{"organic"});
    // OnChanged is static and outlives the test, while the handlers hold a reference to the local
    // vector. Left in place, a change in a later test would write into a vector that is gone.
    ItemDatas<ThemeData>::OnChanged.Remove(themes);
    ItemDatas<CharacterData>::OnChanged.Remove(characters);
    ItemDatas<BalloonData>::OnChanged.Remove(balloons);
}

// One way for the remote services to behave, with the event it must report and the frames between
// which the main screen must appear.
struct ServiceCase
{
    // Becomes part of the test's name, so it has to be unique in the suite and made of letters,
    // digits or underscores, as GoogleTest demands.
    const char* name;
    // Runs on the fakes before Start, so the behaviour is in place when start-up first asks the
    // services.
    std::function<void(TestSupport::FakeServices&)> arrange;
    const char* event;
    // Frames from the creation hook until the main screen shows, within.
    std::int64_t earliest;
    // Both bounds are inclusive. Waits that run into a time limit get a few frames of slack, 300
    // to 303, while an immediate failure must give exactly 60.
    std::int64_t latest;
};

class GameUIManagerServices : public GameUIManagerStartup, public ::testing::WithParamInterface<ServiceCase>
{
};

// A step without an answer holds start-up for its own five seconds, which already covers the
// splash's least second, so the screen shows at about frame 300. A failure that is reported at
// once leaves just the splash's second, hence frame 60.
TEST_P(GameUIManagerServices, SlowOrFailingServicesGiveUpAfterFiveSecondsEachAndChangeNothing)
{
    const ServiceCase& test = GetParam();
    SaveReturningPlayer();
    // The fetched 45 differs from the loaded 30, so a value written in spite of the failure would
    // show up in the last check.
    remote->remoteConfig->SetFetched({{"timePlayToShowAds", "45"}});
    test.arrange(*remote);
    Start();
    const std::int64_t shown = UntilMainScreenShows();
    EXPECT_GE(shown, test.earliest);
    EXPECT_LE(shown, test.latest);
    ASSERT_GT(Until([this] { return Idle(); }), 0);
    EXPECT_EQ(Sent("dofetchremotedata_"), std::vector<std::string>{test.event});
    EXPECT_EQ(Config().timePlayToShowAds, 30) << "the configuration as loaded";
}

// The first two cases never get an answer, one from the dependency check and one from the fetch,
// and differ in their event: unavailable against timeout. Missing dependencies also report
// unavailable but end at once. Being offline is reported as faulted, like a failed fetch.
INSTANTIATE_TEST_SUITE_P(
    Services, GameUIManagerServices,
    ::testing::Values(
        ServiceCase{"CheckNeverAnswers", [](auto& s) { s.app->mode = AnswerMode::Never; },
                    "dofetchremotedata_unavailable", 300, 303},
        ServiceCase{"FetchNeverAnswers", [](auto& s) { s.remoteConfig->fetchMode = AnswerMode::Never; },
                    "dofetchremotedata_timeout", 300, 303},
        ServiceCase{"DependenciesMissing",
                    [](auto& s) { s.app->result = Platform::DependencyStatus::UnavailableMissing; },
                    "dofetchremotedata_unavailable", 60, 60},
        ServiceCase{"FetchFails",
                    [](auto& s)
                    { s.remoteConfig->fetchEnd = TestSupport::FakeRemoteConfig::FetchEnd::Faulted; },
                    "dofetchremotedata_faulted", 60, 60},
        ServiceCase{"Offline", [](auto& s) { s.facts->reachability = Platform::NetworkReachability::None; },
                    "dofetchremotedata_faulted", 60, 60}),
    [](const ::testing::TestParamInfo<ServiceCase>& info) { return std::string(info.param.name); });

// Covers the hand-over between threads: the values are written when the answer comes, on the
// services' thread, while the analytics event waits for the main thread.
TEST_F(GameUIManagerStartup, AFetchAnsweredOnTheServicesThreadIsWrittenBeforeStartUpGoesOn)
{
    SaveReturningPlayer();
    remote->remoteConfig->SetFetched({{"timePlayToShowAds", "45"}, {"gameLevelMax", "0.3"}});
    // With this mode the fetch is answered from another thread, which the thread check on Activate
    // below confirms.
    remote->remoteConfig->fetchMode = AnswerMode::Worker;
    Start();
    Frames(1);
    // The answer comes on a thread of the services; the routine waits for it.
    remote->remoteConfig->recorder.JoinWorkers();
    // No frame is run between the join and these reads, so the values are in place before the
    // start-up routine gets its next turn.
    EXPECT_EQ(Config().timePlayToShowAds, 45);
    EXPECT_FLOAT_EQ(Config().gameLevelMax, 0.3f);
    const auto calls = remote->remoteConfig->recorder.Calls("Activate");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].thread, std::this_thread::get_id());
    // Its event reaches analytics through the main thread's dispatcher.
    Frames(1);
    EXPECT_EQ(Sent("dofetchremotedata_"), std::vector<std::string>{"dofetchremotedata_completed"});
    // Every event sent in this run is checked, not just the fetch's own, so an analytics call made
    // straight from the services' thread fails the test under its event name.
    for (const auto& sent : services.analytics->Events())
    {
        EXPECT_EQ(sent.thread, std::this_thread::get_id()) << sent.name;
    }
}

TEST_F(GameUIManagerStartup, AFetchThatTimesOutReportsTimeOutAndDropsItsLateAnswer)
{
    SaveReturningPlayer();
    // The suggested version is far above the build. If the late answer were still taken, the
    // update prompt would come up and the wait for Idle below would run out.
    remote->remoteConfig->SetFetched({{"timePlayToShowAds", "45"}, {"suggestUpdateVersion", "2100000000"}});
    remote->remoteConfig->fetchMode = AnswerMode::Late;
    Start();
    // 320 frames are about 5.3 s, past the fetch's limit of 300 frames, so the time-out has been
    // logged before the answer is let go.
    Frames(320);
    ASSERT_TRUE(logs.Contains(LogLevel::Error, "[Firebase] DoFetchRemoteData TimeOut"));
    remote->remoteConfig->recorder.ReleaseLate();
    ASSERT_GT(Until([this] { return Idle(); }), 0) << "no update prompt from the dropped answer";
    // Exactly one event is expected: the late answer must not add a completed one after the
    // time-out.
    EXPECT_EQ(Sent("dofetchremotedata_"), std::vector<std::string>{"dofetchremotedata_timeout"});
    EXPECT_EQ(Config().timePlayToShowAds, 30);
    EXPECT_EQ(Config().suggestUpdateVersion, Loaded().suggestUpdateVersion);
}

// One timing of the fetch against the splash's least time, given in frames from the creation hook.
struct SplashCase
{
    const char* name;
    // In seconds, and set on the manager before Start. It need not be whole: elapsed time is
    // counted in whole seconds, so 1.5 is met at 2.
    float waitTimeForLoadAd;
    // The frame after the creation hook at which the fetch answers, and the
    // frame at which the main screen starts to show.
    int answerAt;
    std::int64_t shownAt;
};

class GameUIManagerSplash : public GameUIManagerStartup, public ::testing::WithParamInterface<SplashCase>
{
};

// The main screen waits for two things, the end of the remote steps and the least time. Holding
// the fetch back until a chosen frame shows which of the two decides.
TEST_P(GameUIManagerSplash, TheSplashStaysItsLeastWholeSecondsOnTheLocalClock)
{
    const SplashCase& test = GetParam();
    SaveReturningPlayer();
    remote->remoteConfig->fetchMode = AnswerMode::Late;
    manager->waitTimeForLoadAd = test.waitTimeForLoadAd;
    Start();
    Frames(test.answerAt);
    // Makes sure that nothing has gone on before the answer is released; otherwise the frame
    // measured below would say nothing about the fetch.
    ASSERT_EQ(mainScreen->Status(), UIAnimStatus::IsHide);
    remote->remoteConfig->recorder.ReleaseLate();
    EXPECT_EQ(UntilMainScreenShows(), test.shownAt);
}

// Answered at frame 24, 0.4 s, the least second is still open and ends at frame 60. Answered at
// frame 102, 1.7 s, one whole second has passed, so the next frame, 103, goes on. With a least
// time of 1.5 s, frame 60 counts as 1 and is too early, and frame 120 counts as 2.
INSTANTIATE_TEST_SUITE_P(Splash, GameUIManagerSplash,
                         ::testing::Values(SplashCase{"StepsDoneIn04sWaitForTheFirstWholeSecond", 1.0f, 24,
                                                      60},
                                           SplashCase{"StepsDoneIn17sGoOnAtOnce", 1.0f, 102, 103},
                                           SplashCase{"ALeastTimeOf15sIsMetAtTwoWholeSeconds", 1.5f, 1, 120}),
                         [](const ::testing::TestParamInfo<SplashCase>& info)
                         { return std::string(info.param.name); });

TEST_F(GameUIManagerStartup, TheLoggedLoadTimeIsTruncatedToWholeSeconds)
{
    SaveReturningPlayer();
    // The held fetch keeps start-up waiting although its least second is up at frame 60, so the
    // test decides at which frame the load time is taken.
    remote->remoteConfig->fetchMode = AnswerMode::Late;
    Start();
    Frames(60);
    // The clock jumps as a slow step would: 2.9 s have passed at the next frame.
    jump = std::chrono::milliseconds(1900) - std::chrono::nanoseconds(1'000'000'000LL / 60);
    remote->remoteConfig->recorder.ReleaseLate();
    Frames(1);
    EXPECT_TRUE(logs.Contains("loadGameIn: 2s"));
    EXPECT_TRUE(services.analytics->Has("loadgame", "in_seconds", std::int64_t{2}));
}

TEST_F(GameUIManagerStartup, ANewPlayerGoesIntoTheFirstStageOnlyWhenTheFirstPlayRuleIsOne)
{
    // No save file: a first-time player.
    Start();
    ASSERT_GT(Until([this] { return GameStateManager::CurrentState() == GameState::LoadGame; }, 120), 0);
    // The way into the stage keeps the splash's least time as well: frame 60, the same as for the
    // main screen.
    EXPECT_EQ(SinceCreation(), 60);
    EXPECT_EQ(states, (std::vector<GameState>{GameState::LoadMain, GameState::LoadGame}));
    // Another second passes before the checks, enough for a main screen shown by mistake to be
    // seen and for the splash to finish hiding.
    Frames(60);
    EXPECT_EQ(mainScreen->Status(), UIAnimStatus::IsHide) << "the main screen is not shown";
    EXPECT_EQ(splash->Status(), UIAnimStatus::IsHide);
}

// The loaded rule is 1, so reaching the main screen shows that the fetched 0 was written before
// start-up chose its way on.
TEST_F(GameUIManagerStartup, ANewPlayerWithTheFirstPlayRuleAtZeroFromRemoteGetsTheMainScreen)
{
    remote->remoteConfig->SetFetched({{"playAtFirstTime", "0"}});
    Start();
    ASSERT_GT(Until([this] { return Idle(); }, 200), 0);
    EXPECT_TRUE(DataManager::IsFirstTime);
    EXPECT_EQ(states, (std::vector<GameState>{GameState::LoadMain, GameState::Idle}));
    EXPECT_EQ(OpenSources().back(), "organic");
}

TEST_F(GameUIManagerStartup, ARunAlreadyUnderWayIsNotRestartedByTheWayOn)
{
    // A tool runs a stage at once; a new player would otherwise be sent
    // into the first stage a second time when the splash's second is up.
    Start();
    Frames(10);
    // The state is moved on at frame 10, while start-up is still waiting for its least second, due
    // at frame 60. The 120 frames that follow run well past the point where it would choose a way.
    GameStateManager::LoadGame();
    GameStateManager::Init();
    Frames(120);
    // A restart would add a second LoadGame after Init. The splash stays shown because start-up
    // ends here without hiding it.
    EXPECT_EQ(states, (std::vector<GameState>{GameState::LoadMain, GameState::LoadGame, GameState::Init}));
    EXPECT_EQ(mainScreen->Status(), UIAnimStatus::IsHide);
    EXPECT_EQ(splash->Status(), UIAnimStatus::IsShow);
    EXPECT_TRUE(logs.Contains("Start-up ends without a way on: the state is already Init"));
}

// Base of the prompt tests. The prompt depends on the configuration's suggested version being
// above the build's, so a test sets that before Start.
class GameUIManagerUpdatePrompt : public GameUIManagerStartup
{
protected:
    // Starts with a suggested version above the build and waits for the prompt.
    void StartToPrompt()
    {
        // One above the build is the smallest value that must prompt;
        // TheBuildItselfIsNotAskedToUpdate covers the equal value on the other side of the limit.
        Loaded().suggestUpdateVersion = UIManager::BundleVersion() + 1;
        Start();
        ASSERT_GT(Until([] { return PopupMes::Status() == UIAnimStatus::IsShow; }, 200), 0);
    }
};

TEST_F(GameUIManagerUpdatePrompt, ABuildBelowTheSuggestedVersionIsAskedToUpdate)
{
    SaveReturningPlayer();
    StartToPrompt();
    EXPECT_EQ(message->title->text, "New version avaiable!");
    EXPECT_EQ(message->message->text, "We are trying to improve the game quality by updating it regularly.\n"
                                      "Please update new version for the best experience!");
    EXPECT_EQ(message->confirmButtonContent->text, "Update");
    EXPECT_EQ(message->cancelButtonContent->text, "Later");

    // "Update" opens the store page; start-up stops on the splash.
    message->confirmButton->Press();
    // Two seconds pass to show that nothing goes on by itself after the store page has opened: the
    // state stays LoadMain and the open-source events end with the "ok" one.
    Frames(120);
    EXPECT_EQ(opened, std::vector<std::string>{UIManager::shareUrl});
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadMain);
    EXPECT_EQ(splash->Status(), UIAnimStatus::IsShow);
    EXPECT_EQ(mainScreen->Status(), UIAnimStatus::IsHide);
    EXPECT_EQ(OpenSources(), (std::vector<std::string>{"suggestupdateversion", "suggestupdateversion_ok"}));
}

// The parameter is true for the back key and false for the "Later" button. Both answers must give
// the same statuses and the same events.
class GameUIManagerPromptAnswer : public GameUIManagerUpdatePrompt, public ::testing::WithParamInterface<bool>
{
};

TEST_P(GameUIManagerPromptAnswer, LaterAndTheBackKeyBothShowTheMainScreen)
{
    const bool backKey = GetParam();
    {
        SaveReturningPlayer();
        StartToPrompt();
        if (backKey)
        {
            // The key is entered for the coming frame, so the wait below is what makes the popup
            // see it.
            input().AddBackKey(nextFrame());
        }
        else
        {
            message->cancelButton->Press();
        }
        ASSERT_GT(Until([this] { return Idle(); }, 200), 0);
        EXPECT_EQ(mainScreen->Status(), UIAnimStatus::IsShow);
        EXPECT_EQ(splash->Status(), UIAnimStatus::IsHide);
        // Neither answer may open the store page, which belongs to "Update".
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(OpenSources(),
                  (std::vector<std::string>{"suggestupdateversion", "suggestupdateversion_later"}));

        // The message popup's own back-key rule is unchanged: a later popup
        // closed by the back key runs neither action.
        std::vector<std::string> actions;
        // The same popup is used again, now with actions that record themselves. The update prompt
        // treats the back key as "Later", and this shows that the rule belongs to that prompt and
        // not to the popup.
        PopupMes::Show(
            "QUIT!?", "Do you realy want to quit!?", "Cancel", [&] { actions.push_back("Cancel"); }, "Quit",
            [&] { actions.push_back("Quit"); }, true);
        ASSERT_GT(Until([] { return PopupMes::Status() == UIAnimStatus::IsShow; }), 0);
        input().AddBackKey(nextFrame());
        ASSERT_GT(Until([] { return PopupMes::Status() == UIAnimStatus::IsHide; }), 0);
        // Half a second more gives an action that runs after the hide has ended time to be
        // recorded.
        Frames(30);
        EXPECT_TRUE(actions.empty());
        EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, GameUIManagerPromptAnswer, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return std::string(info.param ? "BackKey" : "Later"); });

TEST_F(GameUIManagerUpdatePrompt, ShowsAlsoToANewPlayerOutsideTheFirstPlayRule)
{
    // With the rule at 1 a new player would be sent into the first stage. At 0 the player takes
    // the ordinary way, where the version is compared.
    Loaded().playAtFirstTime = 0;
    StartToPrompt();
    EXPECT_TRUE(DataManager::IsFirstTime);
}

TEST_F(GameUIManagerUpdatePrompt, APromptThatCannotBeShownTakesTheLaterWay)
{
    SaveReturningPlayer();
    // The popup is taken out of the scene and a frame is run before Start, so start-up meets a
    // scene without it from the beginning.
    scene().Destroy(message->gameObject());
    Frames(1);
    Loaded().suggestUpdateVersion = UIManager::BundleVersion() + 1;
    Start();
    // Start-up must not hang on an answer that cannot come. It logs the error and goes on as if
    // "Later" had been chosen, with the same two events.
    ASSERT_GT(Until([this] { return Idle(); }, 200), 0);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "The update prompt could not be shown"));
    EXPECT_EQ(OpenSources(),
              (std::vector<std::string>{"suggestupdateversion", "suggestupdateversion_later"}));
}

TEST_F(GameUIManagerUpdatePrompt, TheBuildItselfIsNotAskedToUpdate)
{
    SaveReturningPlayer();
    // Equal versions are the limit of the rule: the prompt needs a suggested version strictly
    // above the build.
    Loaded().suggestUpdateVersion = UIManager::BundleVersion();
    Start();
    ASSERT_GT(Until([this] { return Idle(); }, 200), 0);
    EXPECT_EQ(PopupMes::Status(), UIAnimStatus::IsHide);
}

TEST_F(GameUIManagerStartup, TheBuiltInConfigurationPromptsNoUpdateOnADesktopStart)
{
    // The build number and the asset's suggested version are set together:
    // a normal start with no remote configuration shows no prompt.
    const std::shared_ptr<ConfigData> asset = DataAssets::LoadConfig();
    ASSERT_NE(asset, nullptr);
    EXPECT_LE(asset->config->suggestUpdateVersion, UIManager::BundleVersion());
    // The built-in configuration takes the place of the scene's own before Start, so the run below
    // uses its values and Loaded() now returns them.
    data->configData = asset;
    SaveReturningPlayer();
    Start();
    ASSERT_GT(Until([this] { return Idle(); }, 200), 0);
    EXPECT_EQ(PopupMes::Status(), UIAnimStatus::IsHide);
}

TEST_F(GameUIManagerStartup, TheDefaultsAreTheLoadedConfigurationInTheirOrder)
{
    // The profile's test group is fixed to "C" so that the first default is known; a new profile
    // would draw its own.
    SaveReturningPlayer("C");
    // Values are chosen to differ from those the other tests see as loaded, such as 0 for 1 and 31
    // for 30, so defaults built from anything but this configuration would not match.
    Loaded().playAtFirstTime = 0;
    Loaded().timePlayToShowAds = 31;
    Loaded().timePlayRedueToShowAds = 16;
    Loaded().suggestUpdateVersion = 1801010000;
    Loaded().gameStageUrl = "";
    Loaded().gameLevelMin = 0.25f;
    Loaded().gameLevelMax = 0.75f;
    Loaded().notiLocalHappyTime = 0;
    Start();
    Frames(1);
    using Value = Platform::ConfigDefault;
    // The type of each value counts as well as its content: whole numbers are expected as 64-bit
    // integers and the level limits as doubles widened from float. A plain int or float in the
    // code would be a different alternative.
    const std::vector<GameUIManager::RemoteDefault> expected = {
        {"ABTesting", Value(std::string("C"))},
        {"playAtFirstTime", Value(std::int64_t{0})},
        {"timePlayToShowAds", Value(std::int64_t{31})},
        {"timePlayRedueToShowAds", Value(std::int64_t{16})},
        {"suggestUpdateVersion", Value(std::int64_t{1801010000})},
        {"gameStageUrl", Value(std::string())},
        {"gameLevelMin", Value(static_cast<double>(0.25f))},
        {"gameLevelMax", Value(static_cast<double>(0.75f))},
        {"notiLocalHappyTime", Value(std::int64_t{0})},
    };
    // The list is compared with its order. The helper keeps the same pairs in a map sorted by key,
    // where the order is lost, so both need a check.
    EXPECT_EQ(GameUIManager::RemoteConfigDefaults(), expected);
    EXPECT_EQ(FirebaseHelper::defaultRemoteConfig,
              (std::map<std::string, Value>(expected.begin(), expected.end())));
    ASSERT_EQ(remote->remoteConfig->recorder.Calls("SetDefaults").size(), 1u);
    EXPECT_EQ(remote->remoteConfig->recorder.Calls("SetDefaults")[0].arguments.size(), expected.size());
}

TEST_F(GameUIManagerStartup, ANewProfileDrawsItsGroupSoTheRemoteGroupNeverReplacesIt)
{
    // "Z" is not among the groups a profile can draw, so it is recognised if it gets through. The
    // first-play rule is set to 0 so that this new player reaches Idle.
    remote->remoteConfig->SetFetched({{"ABTesting", "Z"}, {"playAtFirstTime", "0"}});
    Start();
    ASSERT_GT(Until([this] { return Idle(); }, 200), 0);
    const auto& group = std::get<std::string>(FirebaseHelper::defaultRemoteConfig.at("ABTesting"));
    // The draw is not fixed, so any of the three groups passes; the next check ties the default to
    // the group stored in the profile.
    EXPECT_TRUE(group == "A" || group == "B" || group == "C") << group;
    EXPECT_EQ(DataManager::UserData()->ABTesting(), group);
}

TEST_F(GameUIManagerStartup, RemoteValuesReplaceOnlyWhatRemoteConfigurationHolds)
{
    SaveReturningPlayer();
    Loaded().gameStageUrl = "";
    // Every key but these is missing; one float does not parse, one int is
    // not a number, and the stage-list address is empty.
    remote->remoteConfig->SetFetched({{"timePlayRedueToShowAds", "20"},
                                      {"gameLevelMax", "0.3"},
                                      {"gameLevelMin", "0,4"},
                                      {"notiLocalHappyTime", "often"},
                                      {"gameStageUrl", ""}});
    Start();
    ASSERT_GT(Until([this] { return Idle(); }, 200), 0);
    EXPECT_EQ(Config().timePlayRedueToShowAds, 20);
    EXPECT_FLOAT_EQ(Config().gameLevelMax, 0.3f);
    // The text "0,4" uses a comma. A parser that stops there would give 0, but the value as a
    // whole is refused and the loaded 0.6 stays.
    EXPECT_FLOAT_EQ(Config().gameLevelMin, 0.6f) << "a float that does not parse";
    EXPECT_EQ(Config().notiLocalHappyTime, 1) << "an integer that does not parse";
    EXPECT_EQ(Config().timePlayToShowAds, 30) << "missing";
    EXPECT_EQ(Config().playAtFirstTime, 1);
    EXPECT_EQ(Config().suggestUpdateVersion, Loaded().suggestUpdateVersion);
    EXPECT_EQ(Config().gameStageUrl, "");

    // What the next start takes as its defaults holds no sentinel either.
    ASSERT_TRUE(DataManager::Save(true));
    // Read back from the file and not from memory, so the check covers what the next start would
    // load. The missing integer and the refused float must be there with their loaded values, 30
    // and 0.6.
    const std::optional<GameData> saved = FileExtend::LoadData<GameData>("GameData");
    ASSERT_TRUE(saved && saved->config);
    EXPECT_EQ(saved->config->timePlayToShowAds, 30);
    EXPECT_FLOAT_EQ(saved->config->gameLevelMin, 0.6f);
}

// ---- The remote stage list -------------------------------------------

StageCloud Entry(const std::string& id, int index, bool withTracks)
{
    // Tracks are optional because the merge treats their absence in two ways: an entry for a known
    // stage still updates it, while an unknown one is skipped.
    StageCloud entry;
    entry.id = id;
    entry.index = index;
    entry.name = "Cloud " + id;
    if (withTracks)
    {
        entry.trackDatas.push_back({"https://example.invalid/" + id + ".mp3", ""});
    }
    return entry;
}

TEST_F(GameUIManagerStartup, TheStageListMergeUpdatesAddsAndSkipsThenSortsByIndex)
{
    SaveReturningPlayer();
    Start();
    // Start-up is let through first, so its own handling of the stage list is over before the test
    // changes the catalogue and calls the merge itself.
    ASSERT_GT(Until([this] { return Idle(); }, 200), 0);
    auto& list = DataManager::StageDatas()->list;
    // The player's own song and the empty own-song slot.
    auto own = Stage("my_song", 5, UnlockType::Local);
    own->name = "My Song";
    auto slot = Stage("", 6, UnlockType::Local);
    list.push_back(own);
    list.push_back(slot);

    CloudStages cloud;
    // The cases in turn: stage1 is known and moves to 9, fresh is new with a track, bare is new
    // without one, the next two match the player's own entries by id, and stage3 keeps its index.
    // The indexes 1 and 0 given to the own entries would move them forward if they were taken.
    cloud.list = {Entry("stage1", 9, false), Entry("fresh", 2, true),   Entry("bare", 3, false),
                  Entry("", 1, true),        Entry("my_song", 0, true), Entry("stage3", 3, true)};
    GameUIManager::MergeCloudStages(&cloud);

    // After the merge stage2 and fresh both have index 2. fresh was appended behind stage2 and
    // stays behind it, so the sort has to be a stable one.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"stage0", "stage2", "fresh", "stage3", "stage4", "my_song", "",
                                               "stage1"}))
        << "stage1 moved by its new index; equal indexes keep their order";
    const auto stage1 = DataManager::StageDatas()->ItemById("stage1");
    EXPECT_EQ(stage1->Name(), "Cloud stage1");
    EXPECT_EQ(stage1->index, 9);
    const auto fresh = DataManager::StageDatas()->ItemById("fresh");
    ASSERT_TRUE(fresh && fresh->trackDatas);
    EXPECT_EQ(fresh->trackDatas->size(), 1u);
    EXPECT_EQ(DataManager::StageDatas()->ItemById("bare"), nullptr) << "new without tracks";
    EXPECT_EQ(own->Name(), "My Song");
    EXPECT_EQ(own->index, 5);
    // An entry taken for the slot would have renamed it "Cloud " and given it a track.
    EXPECT_EQ(slot->Name(), "Song ");
    EXPECT_FALSE(slot->trackDatas && !slot->trackDatas->empty());
}

// Adds a local web server and a shuffled catalogue for the tests that fetch the list during
// start-up. The address is set with UseList, which has to come before Start.
class GameUIManagerStageList : public GameUIManagerStartup
{
protected:
    // The catalogue out of index order, so the sort shows.
    void SetUp() override
    {
        GameUIManagerStartup::SetUp();
        // The list now runs stage0, stage3, stage2, stage1, stage4, while each stage keeps its
        // index.
        std::swap(data->stageDatas->list[1], data->stageDatas->list[3]);
        SaveReturningPlayer();
    }
    void UseList(const std::string& path) { Loaded().gameStageUrl = server.Url(path); }

    TestSupport::TestHttpServer server;
};

TEST_F(GameUIManagerStageList, ADownloadedListIsMergedBeforeTheMainScreen)
{
    // stage3 is known, so its empty track list does not keep it from being updated; cloud7 is new
    // and needs the track it has.
    server.Serve("/stages.json", R"({"time_created": "2026-06-01", "list": [
        {"index": 1, "id": "stage3", "name": "Moved", "trackDatas": []},
        {"index": 7, "id": "cloud7", "name": "New", "trackDatas": [{"urlMp3": "https://example.invalid/a.mp3", "urlMid": ""}]}]})");
    UseList("/stages.json");
    Start();
    ASSERT_GT(Until([this] { return Idle(); }, 200), 0);
    // stage3 now shares index 1 with stage1. It stood before stage1 in the shuffled list and so
    // comes first; cloud7 with index 7 goes last.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"stage0", "stage3", "stage1", "stage2", "stage4", "cloud7"}));
}

class GameUIManagerStageListFailure : public GameUIManagerStageList,
                                      public ::testing::WithParamInterface<bool>
{
};

// The parameter chooses the failure: true serves JSON that breaks off in the middle, false answers
// with status 404. Both must leave the stages as they are, yet undo the shuffle made in SetUp.
TEST_P(GameUIManagerStageListFailure, AFailedDownloadChangesNoStageButStillSorts)
{
    if (GetParam())
    {
        server.Serve("/broken.json", "{\"list\": [");
    }
    else
    {
        server.Fail("/broken.json", 404);
    }
    UseList("/broken.json");
    Start();
    ASSERT_GT(Until([this] { return Idle(); }, 200), 0);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"stage0", "stage1", "stage2", "stage3", "stage4"}));
    EXPECT_EQ(DataManager::StageDatas()->ItemById("stage1")->Name(), "Song stage1");
}

INSTANTIATE_TEST_SUITE_P(Failures, GameUIManagerStageListFailure, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return std::string(info.param ? "UnreadableDocument" : "HttpError"); });

TEST_F(GameUIManagerStageList, AStalledDownloadIsStoppedAfterFifteenSecondsAndItsAnswerDropped)
{
    // Transfers on threads, so the stalled one holds no frame; the test lets
    // its body go only after start-up has given up on it.
    TestSupport::WatchedTaskRunner threads;
    // Puts the earlier runner back however the test ends, including a failed ASSERT that returns
    // early. It is declared after the threads, so it is destroyed first and the runner is switched
    // back before they go.
    struct RunnerGuard
    {
        // Taken when the guard is created, which must be before SetRunner below; afterwards it
        // would refer to the test's own runner.
        Platform::TaskRunner& previous = Platform::BackgroundTasks::Runner();
        ~RunnerGuard() { Platform::BackgroundTasks::SetRunner(&previous); }
    } guard;
    Platform::BackgroundTasks::SetRunner(&threads);
    // The entry is new and has a track, so a merge would add it. Its absence at the end therefore
    // means that the answer was dropped, not skipped for lack of tracks.
    const std::string late =
        R"({"list": [{"index": 0, "id": "late", "trackDatas": [{"urlMp3": "https://example.invalid/l.mp3"}]}]})";
    server.Gate("/slow.json", late, late.size());
    UseList("/slow.json");
    Start();
    // 14 s and 54 frames are 894 frames, six short of the limit at 900.
    Frames(14 * 60 + 54);
    EXPECT_EQ(mainScreen->Status(), UIAnimStatus::IsHide) << "still waiting at 14.9 s";
    // The 30 frames allowed here reach frame 924, so a start-up that keeps waiting for the
    // transfer fails the test soon instead of hanging it.
    const std::int64_t shown = UntilMainScreenShows(30);
    EXPECT_GE(shown, 900);
    EXPECT_LE(shown, 903);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "The stage list did not come in 15 s"));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"stage0", "stage1", "stage2", "stage3", "stage4"}))
        << "sorted as after a failed download";

    // The body must be let go before the wait below, because the transfer cannot finish while the
    // server holds it.
    server.Release("/slow.json");
    while (!threads.AllDone())
    {
        std::this_thread::yield();
    }
    ASSERT_GT(Until([this] { return Idle(); }, 200), 0);
    // The transfer has ended by now; ten more frames give a result handed to the main thread the
    // chance to be merged before the check.
    Frames(10);
    EXPECT_EQ(DataManager::StageDatas()->ItemById("late"), nullptr);
}

// ---- Debug panel --------------------------------------------------------

TEST_F(GameUIManagerStartup, TheDebugUnlocksSwitchEachCatalogueAndSave)
{
    SaveReturningPlayer();
    Start();
    ASSERT_GT(Until([this] { return Idle(); }, 200), 0);
    // Counts anew at each call, so the same check serves before and after a switch.
    const auto unlockedStages = []
    {
        int count = 0;
        for (const auto& stage : DataManager::StageDatas()->list)
        {
            count += stage->isUnlocked ? 1 : 0;
        }
        return count;
    };
    // Start-up may have saved already, so the saves are counted as a difference from here.
    const int before = Saves();
    // The first call finds locked stages and opens all five; the second finds none locked and
    // closes them again except the first.
    manager->UnlockAllStages();
    EXPECT_EQ(unlockedStages(), 5);
    manager->UnlockAllStages();
    EXPECT_EQ(unlockedStages(), 1) << "all but the first locked again";
    // Added at the back, where the check after the call reads it, so the switch is seen to work on
    // an item that was not there at start-up.
    DataManager::BalloonDatas()->list.push_back(Item<BalloonData>("blue", UnlockType::Coin, 100, false));
    manager->UnlockAllBallons();
    EXPECT_TRUE(DataManager::BalloonDatas()->list.back()->isUnlocked);
    DataManager::CharacterDatas()->list.push_back(
        Item<CharacterData>("jumper", UnlockType::Coin, 100, false));
    manager->UnlockAllCharacter();
    EXPECT_TRUE(DataManager::CharacterDatas()->list.back()->isUnlocked);
    // Two calls for the stages, one for the balloons and one for the characters: one save for each
    // call, not one for each item changed.
    EXPECT_EQ(Saves() - before, 4);
}

} // namespace
