// The screen flow: its load steps (LoadGame asks for the stage, a failed
// load returns through None to Idle, Ready fills the overlay before hiding
// it), then the screens, the delays and the back key by game state.
#include "data/GameData.h"
#include "data/StageDatas.h"
#include "gameplay/GameStateManager.h"
#include "gameplay/GameStatistics.h"
#include "music/MusicManager.h"
#include "music/OnlineDataSample.h"
#include "music/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Preferences.h"
#include "platform/math/Random.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "screens/GameUIManager.h"
#include "screens/UIGameOver.h"
#include "screens/UIInGame.h"
#include "screens/UILoadGame.h"
#include "services/AdsManager.h"
#include "tests/support/AudioClips.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/UIFixture.h"
#include "ui/PopupMes.h"
#include "ui/UIManager.h"
#include "ui/UIToast.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace
{

class GameUIManagerTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        UILoadGame::currentProcess = 0.0f;
        UILoadGame::lastFillAmount = 0.0f;
        auto& game = scene().CreateObject("Game");
        game.AddComponent<GameStateManager>();
        game.AddComponent<GameUIManager>();
        game.AddComponent<UILoadGame>();
        game.AddComponent<OnlineDataSample>();
        engine.Load();
        recorder = GameStateManager::OnStateChanged.Add([this](GameState current, GameState)
                                                        { states.push_back(current); });
    }

    void TearDown() override { GameStateManager::OnStateChanged.Remove(recorder); }

    // Without a data manager start-up waits for the data, logging each frame.
    TestSupport::LogCapture logs;
    Platform::EventId recorder = 0;
    std::vector<GameState> states;
};

TEST_F(GameUIManagerTest, LoadThatCannotBePreparedReturnsThroughNoneToIdle)
{
    // Without a stage catalogue there is no current stage: its audio never
    // comes, and the preparation gives up after 15 s.
    GameStateManager::LoadGame();
    Frames(1100);
    EXPECT_EQ(states, (std::vector<GameState>{GameState::LoadGame, GameState::None, GameState::Idle}));
    EXPECT_EQ(UILoadGame::Status(), UIAnimStatus::IsHide);
}

TEST_F(GameUIManagerTest, ReadyFillsTheOverlayToOneThenHidesIt)
{
    UILoadGame::Init(true);
    for (int i = 0; i < 33; ++i)
    {
        UILoadGame::Process(-1.0f, 1.0f, "");
    }
    GameStateManager::Ready();
    EXPECT_EQ(UILoadGame::Status(), UIAnimStatus::IsShow);
    // Eight more advances, one a frame, reach 1.0; the routine hides the
    // overlay when it next finds it full.
    Frames(7);
    EXPECT_EQ(UILoadGame::Status(), UIAnimStatus::IsShow);
    Frames(1);
    EXPECT_EQ(UILoadGame::Status(), UIAnimStatus::IsHide);
    EXPECT_GE(UILoadGame::currentProcess, 1.0f);
}

} // namespace

// The screen flow over the real panels: the main screen, the in-game
// display, the result screen with its continue and result panels, and the
// message popup, all registered with the UI root; the music on the headless
// audio device, the sound player (a sound asked for is logged by name, as
// none are built in) and a profile with one stage.
namespace
{

using Nav = UIAnimation::NavigationType;
using Type = UIAnimation::Type;

// The result screen with its own count-ups left out: it is fully shown as
// soon as its result panel is (where the real sequence ends too), and it
// counts the ways out through Back.
class FlowGameOver : public UIGameOver
{
public:
    int backs = 0;
    void OnShowResult() override
    {
        UIGameOver::OnShowResult();
        Status = UIAnimStatus::IsShow;
    }
    void Back(Action onDone) override
    {
        ++backs;
        UIGameOver::Back(std::move(onDone));
    }
};

class ScreenFlowTest : public TestSupport::UIRootFixture
{
protected:
    void SetUp() override
    {
        Platform::DataFolder::SetPath(folder.Path());
        Platform::Audio::SetDevice(std::make_shared<Platform::HeadlessAudioDevice>());
        UILoadGame::currentProcess = 0.0f;
        UILoadGame::lastFillAmount = 0.0f;
        MusicManager::audioClip = nullptr;
        MusicManager::latency = 0.0f;
        DataManager::gameData = std::make_shared<GameData>();
        DataManager::UserData()->SetTotalCoin(100);
        auto catalogue = std::make_shared<StageDatas>();
        auto stage = std::make_shared<StageData>();
        stage->id = "stage0";
        stage->name = "Morning Run";
        catalogue->list.push_back(stage);
        catalogue->SetCurrent(stage);
        DataManager::SetStageDatas(catalogue);
        GameStatistics::SetProcess(0.5f);
        GameStatistics::TimePlayInGameEnd = 0;
        GameStatistics::coinEarn = 0;

        auto& game = scene().CreateObject("Game");
        game.AddComponent<GameStateManager>();
        // The profile is the test's; only an asked-for save writes it.
        auto* data = game.AddComponent<DataManager>();
        data->loadOnStart = false;
        data->saveOnQuit = false;
        data->saveOnPause = false;
        flow = game.AddComponent<GameUIManager>();
        game.AddComponent<UILoadGame>();
        auto& sounds = scene().CreateObject("Sounds");
        auto* sound = sounds.AddComponent<SoundManager>();
        sound->loadAllSoundsAtStart = false;
        sound->soundIntro = "";
        auto& music = scene().CreateObject("Music");
        source = music.AddComponent<Platform::AudioSource>();
        music.AddComponent<MusicManager>();

        flow->mainScreen = &Panel("MainScreen", Nav::Screen, Type::FadeIn, Type::FadeOut);
        BuildInGame();
        BuildGameOver();
        BuildPopup();
        shownId =
            PopupMes::OnShown.Add([this](std::string title, std::string) { popupTitles.push_back(title); });
        stateId = GameStateManager::OnStateChanged.Add([this](GameState current, GameState)
                                                       { states.push_back(current); });
        Frames(1);
    }

    void TearDown() override
    {
        GameStateManager::OnStateChanged.Remove(stateId);
        PopupMes::OnShown.Remove(shownId);
        UIToast::Status = UIAnimStatus::IsHide;
        AdsManager::TotalTimePlay = 0.0f;
        GameStatistics::coinEarn = 0;
        DataManager::Clear();
        DataManager::gameData = nullptr;
        Platform::Audio::SetDevice(nullptr);
        Platform::Preferences::DeleteAll();
        Platform::DataFolder::SetPath({});
    }

    void BuildInGame()
    {
        UIAnimation& panel = Panel("InGame", Nav::Screen, Type::FadeIn, Type::FadeOut);
        panel.gameObject().SetActive(false);
        display = panel.gameObject().AddComponent<UIInGame>();
        display->pauseButton = AddButton("Pause", panel.rectTransform);
        display->resumeButton = AddButton("Resume", panel.rectTransform);
        display->backButton = AddButton("Back", panel.rectTransform);
        display->playButton = AddButton("Play", panel.rectTransform);
        panel.gameObject().SetActive(true);
        flow->inGameScreen = display;
    }

    void BuildGameOver()
    {
        UIAnimation& panel = Panel("GameOver", Nav::Screen, Type::FadeIn, Type::FadeOut);
        panel.gameObject().SetActive(false);
        result = panel.gameObject().AddComponent<FlowGameOver>();
        result->anim = &panel;
        result->animContinue =
            &Panel("Continue", Nav::None, Type::FadeIn, Type::FadeOut, panel.rectTransform);
        result->animResult = &Panel("Result", Nav::None, Type::FadeIn, Type::FadeOut, panel.rectTransform);
        // The inner panels move on their own, not with the screen panel.
        result->animContinue->dontPlayWithParent = true;
        result->animResult->dontPlayWithParent = true;
        result->rebornBy = RebornBy::Free;
        result->rebornByFreeButton = AddButton("Free", panel.rectTransform);
        result->noThanksButton = AddButton("NoThanks", panel.rectTransform);
        result->backButton = AddButton("ResultBack", panel.rectTransform);
        panel.gameObject().SetActive(true);
        flow->gameOverScreen = result;
    }

    void BuildPopup()
    {
        UIAnimation& panel = Panel("PopupMes", Nav::Popup, Type::FadeIn, Type::FadeOut);
        popup = panel.gameObject().AddComponent<PopupMes>();
        popup->anim = &panel;
        popup->title = Label("Title", panel.rectTransform);
        popup->message = Label("Message", panel.rectTransform);
        popup->confirmButton = AddButton("Confirm", panel.rectTransform);
        popup->confirmButtonContent = Label("ConfirmText", panel.rectTransform);
        popup->cancelButton = AddButton("Cancel", panel.rectTransform);
        popup->cancelButtonContent = Label("CancelText", panel.rectTransform);
    }

    // Presses the back key in the next frame and runs that frame.
    void BackKey()
    {
        input().AddBackKey(nextFrame());
        Frames(1);
    }
    // Runs frames until no registered panel animates.
    void Settle()
    {
        Until(
            [this]
            {
                for (const UIAnimation* panel : {flow->mainScreen, display->anim, result->anim, popup->anim,
                                                 result->animContinue, result->animResult})
                {
                    if (panel->IsAnimation())
                    {
                        return false;
                    }
                }
                return true;
            });
    }
    // The main screen shown in Idle, as start-up leaves it.
    void ToIdle()
    {
        GameStateManager::Idle(false);
        Settle();
    }
    // From the main screen into a running run, as the stage list and the
    // core take it: the overlay shown and filled, then Ready and the first
    // touch.
    void ToPlay()
    {
        ToIdle();
        StartRun();
        GameStateManager::Play();
        Settle();
    }
    void StartRun()
    {
        UILoadGame::Init(true);
        GameStateManager::Init();
        GameStateManager::Ready();
        ASSERT_GT(Until([this] { return display->Status() == UIAnimStatus::IsShow; }), 0);
        Settle();
    }
    // A run that ended at the given progress, through its 1 s wait.
    void ToGameOver(float process)
    {
        ToPlay();
        GameStatistics::SetProcess(process);
        GameStateManager::WaitGameOver();
        ASSERT_GT(Until([] { return GameStateManager::CurrentState() == GameState::GameOver; }), 0);
        Settle();
    }
    int Count(GameState state) const
    {
        int count = 0;
        for (GameState seen : states)
        {
            count += seen == state ? 1 : 0;
        }
        return count;
    }

    TestSupport::TempFolder folder;
    GameUIManager* flow = nullptr;
    UIInGame* display = nullptr;
    FlowGameOver* result = nullptr;
    PopupMes* popup = nullptr;
    Platform::AudioSource* source = nullptr;
    std::vector<GameState> states;
    std::vector<std::string> popupTitles;
    Platform::EventId stateId = 0;
    Platform::EventId shownId = 0;
    // The scene's warnings (no toast, no sound files) are expected here.
    TestSupport::LogCapture log;
};

TEST_F(ScreenFlowTest, ALossReachesTheContinueOfferAndACompletionTheResult)
{
    ToPlay();
    EXPECT_EQ(flow->mainScreen->Status(), UIAnimStatus::IsHide);
    EXPECT_EQ(display->Status(), UIAnimStatus::IsShow);
    EXPECT_EQ(UILoadGame::Status(), UIAnimStatus::IsHide);

    GameStateManager::WaitGameOver();
    // One second of game time: GameOver in the 60th frame after.
    Frames(59);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitGameOver);
    EXPECT_EQ(display->Status(), UIAnimStatus::IsShow);
    Frames(1);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::GameOver);
    Settle();
    EXPECT_EQ(display->Status(), UIAnimStatus::IsHide);
    EXPECT_EQ(result->anim->Status(), UIAnimStatus::IsShow);
    EXPECT_EQ(result->animContinue->Status(), UIAnimStatus::IsShow) << "past a quarter: the offer";
    EXPECT_EQ(result->animResult->Status(), UIAnimStatus::IsHide);

    // Declined: the result, and back to the main screen through Back.
    result->NoReborn();
    ASSERT_GT(Until([this] { return result->Status == UIAnimStatus::IsShow; }), 0);
    EXPECT_EQ(result->animResult->Status(), UIAnimStatus::IsShow);
    result->backButton->Press();
    Settle();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle);
    EXPECT_EQ(flow->mainScreen->Status(), UIAnimStatus::IsShow);
    EXPECT_EQ(result->anim->Status(), UIAnimStatus::IsHide);

    // A completion waits 3 s, then opens the result straight away.
    StartRun();
    GameStateManager::Play();
    GameStateManager::WaitComplete();
    Frames(179);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitComplete);
    Frames(1);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Complete);
    ASSERT_GT(Until([this] { return result->Status == UIAnimStatus::IsShow; }), 0);
    EXPECT_EQ(result->animResult->Status(), UIAnimStatus::IsShow);
    EXPECT_EQ(result->animContinue->Status(), UIAnimStatus::IsHide);
    EXPECT_EQ(display->Status(), UIAnimStatus::IsHide);
    EXPECT_EQ(flow->mainScreen->Status(), UIAnimStatus::IsHide);
}

TEST_F(ScreenFlowTest, TheCrowdSoundsFollowTheSeededRandomSource)
{
    struct Case
    {
        std::function<void()> enter;
        std::string prefix;
        int upper;
    };
    const std::vector<Case> cases = {
        {[] { GameStateManager::WaitGameOver(); }, "sfx_crowd_oohs_0", 6},
        {[] { GameStateManager::WaitComplete(); }, "sfx_crowd_applause_0", 4},
    };
    for (std::uint32_t seed : {3u, 11u, 12345u})
    {
        for (const Case& c : cases)
        {
            Platform::Random::InitState(seed);
            const std::string drawn = c.prefix + std::to_string(Platform::Random::Range(1, c.upper));
            Platform::Random::InitState(seed);
            log.Clear();
            SoundManager::allSounds.clear();
            GameStateManager::Play();
            c.enter();
            // Asked for by name: loaded when the build made the sound,
            // else the player's warning names it.
            EXPECT_TRUE(SoundManager::allSounds.count(drawn) == 1 || log.Contains("[" + drawn + "]"))
                << seed << " " << drawn;
            EXPECT_LE(SoundManager::allSounds.size(), 1u);
            GameStateManager::Init();
        }
    }
}

TEST_F(ScreenFlowTest, BackKeyDuringTheRunsEndDoesNothingAlsoOverAnOpenPopup)
{
    for (auto enter : {&GameStateManager::WaitGameOver, &GameStateManager::WaitComplete})
    {
        ToPlay();
        // Not closable by its own back-key rule: only the flow could close it.
        PopupMes::Show("Note", "A message", "Ok", nullptr, "", nullptr, false);
        Settle();
        enter();
        const GameState waiting = GameStateManager::CurrentState();
        BackKey();
        Settle();
        EXPECT_EQ(popup->anim->Status(), UIAnimStatus::IsShow);
        EXPECT_EQ(GameStateManager::CurrentState(), waiting);
        PopupMes::Hide();
        GameStateManager::Init();
        Settle();
    }
}

TEST_F(ScreenFlowTest, BackKeyClosesOnlyTheOpenPopupOverTheInGameDisplay)
{
    ToPlay();
    PopupMes::Show("Note", "A message", "Ok", nullptr, "", nullptr, false);
    Settle();
    BackKey();
    Settle();
    EXPECT_EQ(popup->anim->Status(), UIAnimStatus::IsHide);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play) << "not paused";
    EXPECT_EQ(display->Status(), UIAnimStatus::IsShow);
}

TEST_F(ScreenFlowTest, BackKeyWhileTheMainScreenShowsItselfDoesNothing)
{
    GameStateManager::Idle(false);
    Frames(2);
    ASSERT_EQ(flow->mainScreen->Status(), UIAnimStatus::IsAnimationShow);
    BackKey();
    Settle();
    EXPECT_TRUE(popupTitles.empty());
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle);
}

TEST_F(ScreenFlowTest, TheQuitPopupAsksAndASecondBackKeyClosesItWithoutQuitting)
{
    ToIdle();
    BackKey();
    Settle();
    ASSERT_EQ(popupTitles, std::vector<std::string>{"QUIT!?"});
    EXPECT_EQ(popup->message->text, "Do you realy want to quit!?");
    EXPECT_EQ(popup->confirmButtonContent->text, "Cancel");
    EXPECT_EQ(popup->cancelButtonContent->text, "Quit");
    EXPECT_EQ(popup->anim->Status(), UIAnimStatus::IsShow);

    BackKey();
    Settle();
    EXPECT_EQ(popup->anim->Status(), UIAnimStatus::IsHide);
    EXPECT_FALSE(engine.quitRequested());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "GameData.gd"));
    EXPECT_EQ(popupTitles.size(), 1u) << "the second press only closed it";

    // "Cancel" only closes it; "Quit" saves, then quits.
    BackKey();
    Settle();
    popup->confirmButton->Press();
    Settle();
    EXPECT_FALSE(engine.quitRequested());
    BackKey();
    Settle();
    popup->cancelButton->Press();
    Settle();
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "GameData.gd"));
}

TEST_F(ScreenFlowTest, PauseThenBackKeyResumesWithTheMusicFadingInOverASecond)
{
    MusicManager::Init(nullptr, TestSupport::LevelClip(0.5f, 48000, 48000 * 20, 1, "song"), false, 0.0f);
    MusicManager::Play(nullptr, 0.0f, false, 0.0f, 0.0f);
    ToPlay();
    // The first touch's fade-in is over.
    Frames(70);
    const float full = source->volume();
    ASSERT_GT(full, 0.0f);
    BackKey();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Pause);
    EXPECT_FALSE(source->isPlaying());
    BackKey();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->volume(), full * 0.1f);
    Frames(30);
    EXPECT_GT(source->volume(), full * 0.2f);
    EXPECT_LT(source->volume(), full);
    Frames(31);
    EXPECT_FLOAT_EQ(source->volume(), full);
}

// The application sent to the background mid-run (a phone's home button, a
// minimised window) and brought back: the run stands where it was, the
// music stands still meanwhile and then goes on from there.
TEST_F(ScreenFlowTest, TheApplicationInTheBackgroundLeavesTheRunWhereItStood)
{
    MusicManager::Init(nullptr, TestSupport::LevelClip(0.5f, 48000, 48000 * 20, 1, "song"), false, 0.0f);
    MusicManager::Play(nullptr, 0.0f, false, 0.0f, 0.0f);
    ToPlay();
    Frames(10);
    input().AddAppPause(nextFrame(), true);
    Frames(1);
    EXPECT_TRUE(GameStateManager::isBusy);
    const float at = source->time();
    Frames(120);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    EXPECT_FLOAT_EQ(source->time(), at);
    EXPECT_EQ(display->Status(), UIAnimStatus::IsShow);

    input().AddAppPause(nextFrame(), false);
    Frames(1);
    EXPECT_FALSE(GameStateManager::isBusy);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    EXPECT_TRUE(source->isPlaying());
    Frames(60);
    EXPECT_NEAR(source->time(), at + 1.0f, 0.05f);
    EXPECT_EQ(std::count(states.begin(), states.end(), GameState::Pause), 0)
        << "the game itself never paused";
}

TEST_F(ScreenFlowTest, InitHidesEveryOpenPopup)
{
    ToPlay();
    PopupMes::Show("Note", "A message", "Ok", nullptr, "", nullptr, false);
    Settle();
    ASSERT_EQ(popup->anim->Status(), UIAnimStatus::IsShow);
    GameStateManager::Init();
    Settle();
    EXPECT_EQ(popup->anim->Status(), UIAnimStatus::IsHide);
}

TEST_F(ScreenFlowTest, InitCancelsAPendingEndAndALateDelayChangesNothing)
{
    struct Case
    {
        void (*enter)();
        int delayFrames;
    };
    for (const Case c :
         {Case{&GameStateManager::WaitGameOver, 60}, Case{&GameStateManager::WaitComplete, 180}})
    {
        ToPlay();
        c.enter();
        Frames(c.delayFrames / 2);
        GameStateManager::Init();
        Frames(c.delayFrames);
        EXPECT_EQ(GameStateManager::CurrentState(), GameState::Init);
        EXPECT_EQ(Count(GameState::GameOver) + Count(GameState::Complete), 0);

        // Left without Init (a continue's core going on): the delay fires
        // but sees another state.
        GameStateManager::Ready();
        GameStateManager::Play();
        c.enter();
        GameStateManager::Play();
        Frames(c.delayFrames + 1);
        EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
        EXPECT_EQ(Count(GameState::GameOver) + Count(GameState::Complete), 0);
        GameStateManager::Init();
    }
}

TEST_F(ScreenFlowTest, AfterRestartTheRunStartsByItselfAboutATenthAfterReady)
{
    ToGameOver(0.2f);
    ASSERT_EQ(result->animResult->Status(), UIAnimStatus::IsShow) << "no continue below a quarter";
    result->Restart();
    ASSERT_GT(Until([] { return GameStateManager::CurrentState() == GameState::Restart; }), 0);
    // 0.25 s of real time: Init in the 15th frame.
    Frames(14);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Restart);
    Frames(1);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Init);
    Frames(20);
    GameStateManager::Ready();
    const int frames = Until([] { return GameStateManager::CurrentState() == GameState::Play; });
    EXPECT_GE(frames, 6);
    EXPECT_LE(frames, 12);
}

// The result screen left with the back key goes through its Back: once,
// however often the key is pressed during the hide, and the main screen
// follows the hide.
TEST_F(ScreenFlowTest, BackKeyOnTheResultLeavesThroughItsBackOnce)
{
    for (GameState end : {GameState::GameOver, GameState::Complete})
    {
        if (end == GameState::GameOver)
        {
            ToGameOver(0.2f);
        }
        else
        {
            ToPlay();
            GameStateManager::WaitComplete();
            ASSERT_GT(Until([] { return GameStateManager::CurrentState() == GameState::Complete; }, 400), 0);
        }
        ASSERT_GT(Until([this] { return result->Status == UIAnimStatus::IsShow; }), 0);
        GameStatistics::coinEarn = 12;
        const int pending = DataManager::UserData()->totalCoin() + GameStatistics::coinEarn;
        const int backsBefore = result->backs;
        const int idlesBefore = Count(GameState::Idle);
        BackKey();
        EXPECT_EQ(result->backs, backsBefore + 1);
        EXPECT_EQ(GameStateManager::CurrentState(), end) << "Idle follows the hide";
        BackKey();
        BackKey();
        Settle();
        EXPECT_EQ(result->backs, backsBefore + 1);
        EXPECT_EQ(Count(GameState::Idle), idlesBefore + 1);
        EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle);
        EXPECT_EQ(flow->mainScreen->Status(), UIAnimStatus::IsShow);
        EXPECT_EQ(result->anim->Status(), UIAnimStatus::IsHide);
        // What the run earned is the player's or still pending, never twice.
        EXPECT_EQ(DataManager::UserData()->totalCoin() + GameStatistics::coinEarn, pending);
        EXPECT_TRUE(popupTitles.empty());
    }
}

// A run continued once and then left through the pause menu's "BACK!?"
// leaves the next run its own continue.
TEST_F(ScreenFlowTest, EveryIdleGivesTheNextRunItsContinue)
{
    ToGameOver(0.5f);
    ASSERT_EQ(result->animContinue->Status(), UIAnimStatus::IsShow);
    result->rebornByFreeButton->Press();
    ASSERT_GT(Until([] { return GameStateManager::CurrentState() == GameState::Init; }), 0);
    EXPECT_EQ(result->rebornCount, 1);
    // The core rebuilds the run; it then starts by itself.
    GameStateManager::Ready();
    ASSERT_GT(Until([] { return GameStateManager::CurrentState() == GameState::Play; }), 0);
    Settle();

    BackKey();
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Pause);
    Settle();
    display->backButton->Press();
    Settle();
    ASSERT_EQ(popupTitles.back(), "BACK!?");
    popup->cancelButton->Press();
    Settle();
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Idle);
    EXPECT_EQ(result->rebornCount, 0);
    EXPECT_EQ(display->Status(), UIAnimStatus::IsHide);
    EXPECT_EQ(flow->mainScreen->Status(), UIAnimStatus::IsShow);

    ToGameOver(0.5f);
    EXPECT_EQ(result->animContinue->Status(), UIAnimStatus::IsShow) << "the new run's continue is offered";
}

// An automatic start belongs to the run it was made for.
TEST_F(ScreenFlowTest, AStaleAutomaticStartDoesNotStartALaterRun)
{
    // A continue whose run never gets ready returns to the main screen.
    ToGameOver(0.5f);
    result->rebornByFreeButton->Press();
    ASSERT_GT(Until([] { return GameStateManager::CurrentState() == GameState::Init; }), 0);
    Frames(10);
    GameStateManager::Idle(true);
    Settle();
    // The player's next run waits for the first touch.
    StartRun();
    Frames(60);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Ready);
}

TEST_F(ScreenFlowTest, ASecondAutomaticStartReplacesTheFirst)
{
    ToGameOver(0.5f);
    GameStateManager::RebornContinue();
    Frames(3);
    GameStateManager::RebornContinue();
    Frames(10);
    GameStateManager::Ready();
    ASSERT_GT(Until([] { return GameStateManager::CurrentState() == GameState::Play; }), 0);
    // The player pauses at once; nothing started for the run writes Play
    // over it.
    GameStateManager::Pause();
    Frames(30);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Pause);
    EXPECT_EQ(Count(GameState::Play), 2) << "the first run's and this one's";
}

// What the back key does in each state, with the screens as the flow left
// them there.
class ScreenFlowBackKey;
struct BackKeyCase
{
    std::string name;
    std::function<void(ScreenFlowBackKey&)> reach;
    GameState after;
    bool quitPopup;
};

void PrintTo(const BackKeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class ScreenFlowBackKey : public ScreenFlowTest, public testing::WithParamInterface<BackKeyCase>
{
public:
    void ToIdlePublic() { ToIdle(); }
    void ToPlayPublic() { ToPlay(); }
    void StartRunPublic() { StartRun(); }
    void ToGameOverPublic(float process) { ToGameOver(process); }
    void SettlePublic() { Settle(); }
    void FramesPublic(int count) { Frames(count); }
    FlowGameOver* resultScreen() { return result; }
};

TEST_P(ScreenFlowBackKey, DoesWhatTheStateAndTheScreensAllow)
{
    const BackKeyCase& c = GetParam();
    c.reach(*this);
    const int backs = result->backs;
    BackKey();
    Settle();
    EXPECT_EQ(GameStateManager::CurrentState(), c.after);
    EXPECT_EQ(!popupTitles.empty() && popupTitles.back() == "QUIT!?", c.quitPopup);
    EXPECT_EQ(result->backs, backs + (c.after == GameState::Idle && !c.quitPopup ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    EveryState, ScreenFlowBackKey,
    testing::Values(
        BackKeyCase{"LoadMain", [](ScreenFlowBackKey&) {}, GameState::LoadMain, false},
        BackKeyCase{"Idle", [](ScreenFlowBackKey& t) { t.ToIdlePublic(); }, GameState::Idle, true},
        BackKeyCase{"Init",
                    [](ScreenFlowBackKey& t)
                    {
                        t.ToIdlePublic();
                        GameStateManager::Init();
                    },
                    GameState::Init, false},
        BackKeyCase{"Ready",
                    [](ScreenFlowBackKey& t)
                    {
                        t.ToIdlePublic();
                        t.StartRunPublic();
                    },
                    GameState::Ready, false},
        BackKeyCase{"Play", [](ScreenFlowBackKey& t) { t.ToPlayPublic(); }, GameState::Pause, false},
        BackKeyCase{"Pause",
                    [](ScreenFlowBackKey& t)
                    {
                        t.ToPlayPublic();
                        GameStateManager::Pause();
                    },
                    GameState::Play, false},
        BackKeyCase{"WaitGameOver",
                    [](ScreenFlowBackKey& t)
                    {
                        t.ToPlayPublic();
                        GameStateManager::WaitGameOver();
                        t.FramesPublic(10);
                    },
                    GameState::WaitGameOver, false},
        BackKeyCase{"WaitComplete",
                    [](ScreenFlowBackKey& t)
                    {
                        t.ToPlayPublic();
                        GameStateManager::WaitComplete();
                        t.FramesPublic(10);
                    },
                    GameState::WaitComplete, false},
        BackKeyCase{"GameOverOnTheContinueOffer", [](ScreenFlowBackKey& t) { t.ToGameOverPublic(0.5f); },
                    GameState::GameOver, false},
        BackKeyCase{"GameOverOnTheResult", [](ScreenFlowBackKey& t) { t.ToGameOverPublic(0.2f); },
                    GameState::Idle, false},
        BackKeyCase{"Complete",
                    [](ScreenFlowBackKey& t)
                    {
                        t.ToPlayPublic();
                        GameStateManager::WaitComplete();
                        t.FramesPublic(200);
                        t.SettlePublic();
                    },
                    GameState::Idle, false}),
    [](const testing::TestParamInfo<BackKeyCase>& info) { return info.param.name; });

} // namespace
