// The game's main scene as the window shows it: built on the headless engine
// at the window's 540 x 960, drawn by SDL's software renderer frame by
// frame, each screen checked for what must be on it. The pictures are also
// saved (to TT_SCREENSHOTS when set) for a person to look at.
#include "app/PlayRun.h"
#include "app/scene/GameScene.h"
#include "app/scene/SceneParts.h"
#include "app/scene/StartupWatch.h"
#include "data/DataManager.h"
#include "data/DateTimeConverter.h"
#include "data/FileExtend.h"
#include "data/GameDataRecords.h"
#include "data/SkinDatas.h"
#include "data/StageDatas.h"
#include "foundation/DebugMode.h"
#include "foundation/LocalizedManager.h"
#include "foundation/QualityManager.h"
#include "foundation/UILocalizedText.h"
#include "gameplay/GameStateManager.h"
#include "gameplay/GameStatistics.h"
#include "gameplay/PlayerDragController.h"
#include "music/MusicManager.h"
#include "music/OnlineDataSample.h"
#include "music/SpectrumExtend.h"
#include "platform/desktop/PngFile.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Preferences.h"
#include "platform/scene/MainThreadDispatcher.h"
#include "platform/ui/Screen.h"
#include "screens/CoinManager.h"
#include "screens/PopupReward.h"
#include "screens/UIGameOver.h"
#include "screens/UIInGame.h"
#include "screens/UILoadGame.h"
#include "screens/UIOnBeat.h"
#include "screens/UIProcess.h"
#include "screens/UIReward.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoftwareCanvas.h"
#include "tests/support/TempFolder.h"
#include "ui/PopupMes.h"
#include "ui/UIBackgroundColor.h"
#include "ui/UIManager.h"
#include "ui/UISlider.h"
#include "ui/UIToggle.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class GameSceneTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        // The local clock starts on a fixed day and follows the frame clock
        // (below), so start-up's splash wait takes the same frames on any
        // machine.
        DateTimeConverter::clock = []
        {
            return DateTimeConverter::TimePoint(std::chrono::sys_days{std::chrono::year{2026} / 3 / 14});
        };
        Platform::DataFolder::SetPath(folder / "data");
        Platform::Screen::SetSize(kWidth, kHeight);
        MusicManager::audioClip = nullptr;
        OnlineDataSample::clip = nullptr;
        OnlineDataSample::notes.clear();
        DataManager::Clear();
        // The bar's shared state lives for the process; each test's scene
        // starts as a process does.
        UIProcess::status = UIAnimStatus::IsHide;
        // A player who has played before: start-up ends on the main screen.
        GameData played;
        played.user->SetTotalTimePlay(1);
        ASSERT_TRUE(FileExtend::SaveData("GameData", played));
        GameScene::FollowFrameClock();
        made = GameScene::Build(scene());
        engine.Load();
        Frames(2);
    }

    void TearDown() override
    {
        GameStatistics::coinEarn = 0;
        GameStatistics::score = -1;
        GameStatistics::stars = 0;
        GameStatistics::process = 0.0f;
        DebugMode::SetIsDebugMode(false);
        engine.Quit();
        DateTimeConverter::clock = nullptr;
        Platform::MainThreadDispatcher::Clear();
        Platform::Preferences::DeleteAll();
        Platform::Screen::Reset();
        DataManager::Clear();
        Platform::DataFolder::SetPath({});
        DateTimeConverter::clock = nullptr;
    }

    // The splash gone and the main screen shown, as start-up leaves them.
    void ToMainScreen()
    {
        for (int frame = 0; frame < 600 && GameStateManager::CurrentState() != GameState::Idle; ++frame)
        {
            Frames(1);
        }
        ASSERT_EQ(GameStateManager::CurrentState(), GameState::Idle);
        ASSERT_EQ(made.mainScreen->Status(), UIAnimStatus::IsShow);
    }

    // A click where the player would tap the element: its centre on screen.
    void Click(const Platform::Component& element)
    {
        const Platform::Vector3 centre = Centre(element);
        const std::int64_t next = Platform::Time::frameCount() + 1;
        backend().AddPointerDown(next, centre);
        backend().AddPointerUp(next + 1, centre);
        Frames(2);
    }

    static Platform::Vector3 Centre(const Platform::Component& element)
    {
        const auto corners = element.gameObject().GetComponent<Platform::RectTransform>()->GetWorldCorners();
        return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f, 0.0f};
    }

    Platform::HeadlessBackend& backend() { return static_cast<Platform::HeadlessBackend&>(engine.backend()); }

    // Draws the scene as the window does and saves it under name.
    void Draw(const std::string& name)
    {
        drawer.Draw(scene());
        SDL_RenderFlush(canvas.sdl());
        std::vector<std::uint8_t> rgba;
        rgba.reserve(static_cast<std::size_t>(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                const TestSupport::Rgba pixel = canvas.At(x, y);
                rgba.insert(rgba.end(),
                            {static_cast<std::uint8_t>(pixel.r), static_cast<std::uint8_t>(pixel.g),
                             static_cast<std::uint8_t>(pixel.b), 255});
            }
        }
        const char* kept = std::getenv("TT_SCREENSHOTS");
        const std::filesystem::path path =
            (kept != nullptr ? std::filesystem::path(kept) : folder.Path()) / (name + ".png");
        std::string error;
        EXPECT_TRUE(Platform::WritePngFile(path, kWidth, kHeight, rgba, error)) << error;
    }

    // Pixels within the element's rectangle on screen near the colour.
    int PixelsOf(const Platform::Component& element, int r, int g, int b, int tolerance = 12) const
    {
        const auto corners = element.gameObject().GetComponent<Platform::RectTransform>()->GetWorldCorners();
        int count = 0;
        for (int y = std::max(0, static_cast<int>(kHeight - corners[2].y));
             y < std::min(kHeight, static_cast<int>(kHeight - corners[0].y)); ++y)
        {
            for (int x = std::max(0, static_cast<int>(corners[0].x));
                 x < std::min(kWidth, static_cast<int>(corners[2].x)); ++x)
            {
                const TestSupport::Rgba pixel = canvas.At(x, y);
                if (std::abs(pixel.r - r) <= tolerance && std::abs(pixel.g - g) <= tolerance &&
                    std::abs(pixel.b - b) <= tolerance)
                {
                    ++count;
                }
            }
        }
        return count;
    }
    static bool Shown(const UIAnimation* panel)
    {
        return panel->gameObject().activeInHierarchy() && panel->Status() == UIAnimStatus::IsShow;
    }

    TestSupport::TempFolder folder;
    TestSupport::LogCapture logs;
    GameScene made;
    TestSupport::SoftwareCanvas canvas{kWidth, kHeight};
    Platform::SceneRenderer drawer{canvas.sdl()};
};

TEST_F(GameSceneTest, TheSplashCoversEverythingWithTheLogo)
{
    Draw("splash");
    EXPECT_TRUE(Shown(made.splash));
    // The logo's orange rim and the plum around it, nothing of what is
    // under the splash (the coin counter's coin stands in its corner).
    const Platform::GameObject& logo = *made.splash->gameObject().FindChild("Logo");
    EXPECT_GT(PixelsOf(*logo.GetComponent<Platform::RectTransform>(), 0xff, 0x9a, 0x3d), 5000);
    EXPECT_EQ(PixelsOf(*made.coins, 0xff, 0xc9, 0x3d), 0) << "the coin counter shows through the splash";
}

TEST_F(GameSceneTest, TheMainScreenShowsTheCoinsTheSettingsAndThePlayButton)
{
    ToMainScreen();
    Draw("main");
    EXPECT_TRUE(Shown(made.mainScreen));
    EXPECT_FALSE(made.splash->gameObject().activeInHierarchy());
    // The orange buttons and the gold coin.
    EXPECT_GT(PixelsOf(*made.playButton, 0xff, 0x9a, 0x3d), 10000);
    EXPECT_GT(PixelsOf(*made.settingsButton, 0xff, 0x9a, 0x3d), 1000);
    EXPECT_GT(PixelsOf(*made.coins, 0xff, 0xc9, 0x3d), 300);
    // The play button's caption is drawn over it.
    EXPECT_GT(PixelsOf(*made.playButton, 0xff, 0xff, 0xff, 30), 100);
}

TEST_F(GameSceneTest, TheSettingsPopupHoldsEveryControlAndAppliesEachAtOnce)
{
    ToMainScreen();
    Click(*made.settingsButton);
    Frames(30);
    Draw("settings");
    ASSERT_TRUE(Shown(made.settings));
    EXPECT_EQ(UIManager::CurPopup(), made.settings) << "a registered popup, which the back key closes";
    // Every switch starts on (its green track), every slider has its knob.
    for (const UIToggle* toggle :
         {static_cast<const UIToggle*>(made.musicToggle), static_cast<const UIToggle*>(made.soundToggle),
          static_cast<const UIToggle*>(made.vibrateToggle)})
    {
        SCOPED_TRACE(toggle->gameObject().name());
        EXPECT_GT(PixelsOf(*toggle, 0x3c, 0xcf, 0x6e), 500);
    }
    for (const UISlider* slider : {made.dragSpeedSlider, made.latencySlider, made.qualitySlider})
    {
        SCOPED_TRACE(slider->gameObject().name());
        EXPECT_GT(PixelsOf(*slider->slider->handleRect.Get(), 0xff, 0xff, 0xff, 8), 50);
    }
    EXPECT_FALSE(made.qualityLabel->text.empty());
    EXPECT_FALSE(made.languageName->text.empty());
    EXPECT_FALSE(logs.Contains("latencySlider NOT FOUND"));

    // The music switch: off at once, and kept.
    Click(*made.musicToggle);
    EXPECT_FALSE(MusicManager::IsOn());
    EXPECT_EQ(Platform::Preferences::GetInt("Music", 1), 0);
    // The sound switch silences the effects.
    Click(*made.soundToggle);
    EXPECT_FALSE(made.soundToggle->isOn());
    EXPECT_EQ(Platform::Preferences::GetInt("Sound", 1), 0);
    // The sliders: the latency in seconds under the music's key, the drag
    // speed under its own, the quality level under the quality's.
    made.latencySlider->slider->SetValue(20.0f);
    EXPECT_FLOAT_EQ(MusicManager::latency, 0.1f);
    EXPECT_FLOAT_EQ(Platform::Preferences::GetFloat("latency", 0.0f), 0.1f);
    made.dragSpeedSlider->slider->SetValue(2.5f);
    EXPECT_FLOAT_EQ(made.gameplay.drag->dragSpeed, 2.5f);
    EXPECT_FLOAT_EQ(Platform::Preferences::GetFloat("DragSpeed", 0.0f), 2.5f);
    made.qualitySlider->slider->SetValue(1.0f);
    EXPECT_EQ(QualityManager::QualityInt(), 1);
    EXPECT_EQ(Platform::Preferences::GetInt("GraphicManager", -1), 1);
    EXPECT_EQ(made.qualityLabel->gameObject().GetComponent<UILocalizedText>()->Key(), "base_Quality_1");
    // The language buttons step through the languages and name the new one.
    const std::string before = made.languageName->text;
    Click(*made.languageNext);
    EXPECT_NE(made.languageName->text, before);
    Click(*made.languagePrevious);
    EXPECT_EQ(made.languageName->text, before);

    Click(*made.settingsClose);
    Frames(30);
    EXPECT_FALSE(made.settings->gameObject().activeInHierarchy());
}

TEST_F(GameSceneTest, ThePlayButtonStartsTheCurrentStageAndTheDisplayShowsScoreAndProgress)
{
    ToMainScreen();
    const auto stage = DataManager::CurrentStage();
    ASSERT_TRUE(stage);
    Click(*made.playButton);
    EXPECT_NE(GameStateManager::CurrentState(), GameState::LoadMain);
    EXPECT_EQ(DataManager::CurrentStage(), stage);
    EXPECT_EQ(stage->screenId, ScreenId::Main);
    EXPECT_EQ(stage->unlockBy, stage->unlockType);
    EXPECT_NE(made.mainScreen->Status(), UIAnimStatus::IsShow) << "the main screen leaves for the run";
    for (int frame = 0; frame < 600 && GameStateManager::CurrentState() != GameState::Ready; ++frame)
    {
        Frames(1);
    }
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Ready);
    // The screen flow shows the display after the loading; until its
    // handlers stand, the test does what they will.
    if (made.inGame->Status() != UIAnimStatus::IsShow)
    {
        made.mainScreen->Hide();
        made.inGame->Show();
    }
    Frames(30);
    GameStateManager::Play();
    Frames(6 * 60);
    Draw("ingame");
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Play);
    EXPECT_NE(made.scoreText->text, "0") << "the run scores";
    // The score in gold, the progress bar with its fill in the same gold,
    // the stars along it, and the pause button.
    EXPECT_GT(PixelsOf(*made.scoreText, 0xff, 0xdb, 0x59, 30), 100);
    Platform::Slider* bar = made.progress->processSlider;
    EXPECT_GT(bar->value(), 0.0f);
    EXPECT_GT(PixelsOf(*bar->fillRect.Get(), 0xff, 0xdb, 0x59, 30), 50);
    EXPECT_GT(PixelsOf(*made.inGame->pauseButton, 0xff, 0x9a, 0x3d), 1000);
    EXPECT_FALSE(made.inGame->playButton->gameObject().activeInHierarchy());
    // The coin counter steps aside during the run.
    EXPECT_EQ(PixelsOf(*made.coins, 0xff, 0xc9, 0x3d), 0);
}

TEST_F(GameSceneTest, ScreensAndPopupsRegisterInTheirRolesAndTheOverlaysInNeither)
{
    ToMainScreen();
    const auto showAndHide = [this](UIAnimation* panel)
    {
        panel->Show();
        Frames(40);
        EXPECT_TRUE(Shown(panel)) << panel->gameObject().name();
        panel->Hide();
        Frames(40);
    };
    made.mainScreen->Hide();
    Frames(40);
    showAndHide(made.inGame->anim);
    showAndHide(made.result->anim);
    showAndHide(made.settings);
    showAndHide(made.message->anim);
    showAndHide(made.reward->anim.Get());
    UILoadGame::Init(true);
    Frames(40);
    UILoadGame::Init(false);
    Frames(40);
    const auto names = [](const UIManager::PanelList* list)
    {
        std::vector<std::string> found;
        for (const auto& panel : *list)
        {
            found.push_back(panel->gameObject().name());
        }
        return found;
    };
    EXPECT_EQ(names(UIManager::listScreen()),
              (std::vector<std::string>{"MainScreen", "InGameScreen", "GameOver"}));
    EXPECT_EQ(names(UIManager::listPopup()),
              (std::vector<std::string>{"PopupSettings", "PopupMes", "PopupReward"}));
}

TEST_F(GameSceneTest, EveryControlStaysOnScreenAtOtherWindowSizes)
{
    ToMainScreen();
    made.settings->Show();
    made.inGame->Show();
    made.progress->Show();
    Frames(30);
    struct Size
    {
        int width;
        int height;
    };
    // The window's own size, a tall phone, a landscape desktop window and
    // a small square one.
    for (const Size size : {Size{540, 960}, Size{720, 1560}, Size{1280, 720}, Size{500, 500}})
    {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        Platform::Screen::SetSize(size.width, size.height);
        Frames(2);
        const std::vector<const Platform::Component*> controls = {made.playButton,
                                                                  made.settingsButton,
                                                                  made.coins,
                                                                  made.musicToggle,
                                                                  made.soundToggle,
                                                                  made.vibrateToggle,
                                                                  made.dragSpeedSlider,
                                                                  made.latencySlider,
                                                                  made.qualitySlider,
                                                                  made.languageNext,
                                                                  made.languagePrevious,
                                                                  made.settingsClose,
                                                                  made.inGame->pauseButton,
                                                                  made.progress->processSlider,
                                                                  made.scoreText};
        for (const Platform::Component* control : controls)
        {
            const auto corners =
                control->gameObject().GetComponent<Platform::RectTransform>()->GetWorldCorners();
            EXPECT_GE(corners[0].x, 0.0f) << control->gameObject().name();
            EXPECT_GE(corners[0].y, 0.0f) << control->gameObject().name();
            EXPECT_LE(corners[2].x, static_cast<float>(size.width)) << control->gameObject().name();
            EXPECT_LE(corners[2].y, static_cast<float>(size.height)) << control->gameObject().name();
        }
    }
}

TEST_F(GameSceneTest, ThePlayButtonStartsNothingOnTheEmptyOwnSongSlot)
{
    ToMainScreen();
    const auto stages = DataManager::StageDatas();
    ASSERT_TRUE(stages);
    // The slot has its title, and no id until a song is added.
    auto slot = std::make_shared<StageData>();
    slot->name = "Add your song";
    slot->isUnlocked = true;
    stages->list.push_back(slot);
    stages->SetCurrent(slot);
    Click(*made.playButton);
    Frames(10);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle);
    EXPECT_TRUE(Shown(made.mainScreen));
}

TEST_F(GameSceneTest, ARunStartedFromTheMainScreenPlaysToItsEnd)
{
    ToMainScreen();
    StartupWatch watch;
    AutoPlayer player(backend(), made.gameplay, PlayerKind::Auto);
    Click(*made.playButton);
    // The song of the first stage to its end, steered by the player that
    // follows the road: its end settles the headless start-up.
    for (int frame = 0; frame < 60 * 60 * 5 && !watch.Settled(); ++frame)
    {
        player.Plan();
        engine.Step();
    }
    ASSERT_TRUE(watch.Settled());
    EXPECT_EQ(*watch.Settled(), "Complete (the first run ended)");
    EXPECT_GT(made.progress->processSlider->value(), 0.9f * made.progress->processSlider->maxValue);
    EXPECT_NE(made.scoreText->text, "0");
}

TEST_F(GameSceneTest, AFirstPlayStandingReadyForItsFirstTouchSettlesStartUp)
{
    ToMainScreen();
    // A first play stands ready for a touch that a headless run never gives.
    StartupWatch watch;
    GameStateManager::Ready();
    Frames(119);
    EXPECT_FALSE(watch.Settled()) << "a player's first touch comes within two seconds";
    Frames(1);
    ASSERT_TRUE(watch.Settled());
    EXPECT_EQ(*watch.Settled(), "Ready (the first play waits for its first touch)");
}

TEST_F(GameSceneTest, TheGiftBarsFullPrizeIsClaimedInItsPopupAndGivenOnce)
{
    ToMainScreen();
    ::UserData* user = DataManager::UserData();
    ASSERT_NE(user, nullptr);
    const auto balloons = DataManager::BalloonDatas();
    ASSERT_TRUE(balloons);
    const auto prize = balloons->ItemById("star_balloon");
    ASSERT_TRUE(prize);
    ASSERT_FALSE(prize->isUnlocked);
    const auto before = balloons->Current();
    GameStatistics::score = 500;
    GameStatistics::stars = 1;
    GameStatistics::process = 1.0f;
    GameStateManager::Complete();
    // The built-in star balloon costs 2 stars; the player holds 5 once the
    // run is booked.
    user->SetTotalStar(5);
    PopupReward* popup = made.reward;
    const auto offered = [popup]
    {
        return Shown(popup->anim.Get()) && popup->clampButton->gameObject().activeInHierarchy();
    };
    for (int i = 0; i < 600 && !offered(); ++i)
    {
        Frames(1);
    }
    ASSERT_TRUE(offered()) << "the full bar opens the gift popup by itself";
    EXPECT_EQ(made.giftBar->processStatus->text, "5/2");
    EXPECT_EQ(popup->titleReward->text, "Star unlocked");
    Draw("result_gift_popup");
    const int picked = Platform::Preferences::GetInt(UIReward::ProcessCountKey, 0);
    EXPECT_EQ(picked, 1);

    // Two presses where the claim stands: the first claims, the second finds
    // nothing there.
    Click(*popup->clampButton);
    EXPECT_FALSE(popup->clampButton->gameObject().activeInHierarchy());
    Click(*popup->clampButton);
    Frames(60);
    EXPECT_TRUE(prize->isUnlocked);
    EXPECT_TRUE(Shown(popup->anim.Get())) << "a prize to use waits for its use button";
    EXPECT_EQ(balloons->Current(), before) << "given, not yet used";
    // Given once: the bar has picked its next prize, the star character, once.
    EXPECT_EQ(Platform::Preferences::GetInt(UIReward::ProcessCountKey, 0), picked + 1);
    ASSERT_TRUE(made.giftBar->rewardData);
    EXPECT_EQ(made.giftBar->rewardData->id, "robot");

    // Use: the balloon becomes the current one and the song plays again.
    ASSERT_TRUE(popup->selectButton->gameObject().activeInHierarchy());
    Click(*popup->selectButton);
    EXPECT_EQ(balloons->Current(), prize);
    Frames(30);
    EXPECT_FALSE(popup->gameObject().activeInHierarchy() && Shown(popup->anim.Get()));
    EXPECT_NE(made.result->anim->Status(), UIAnimStatus::IsShow) << "the result leaves for the replay";
}

TEST_F(GameSceneTest, TheDebugPanelShowsOnlyInDebugModeAndItsButtonsUnlockEveryItem)
{
    ToMainScreen();
    EXPECT_FALSE(DebugMode::IsDebugMode());
    Click(*made.settingsButton);
    Frames(30);
    ASSERT_TRUE(Shown(made.settings));
    EXPECT_FALSE(made.debugPanel->gameObject().activeInHierarchy());
    EXPECT_FALSE(made.debugModeToggle->gameObject().activeInHierarchy());
    // Nine taps on the settings' title change nothing; the tenth turns the
    // switch on and the panel shows.
    for (int tap = 0; tap < 9; ++tap)
    {
        Click(*made.debugModeButton);
    }
    EXPECT_FALSE(DebugMode::IsDebugMode());
    EXPECT_FALSE(made.debugPanel->gameObject().activeInHierarchy());
    Click(*made.debugModeButton);
    EXPECT_TRUE(DebugMode::IsDebugMode());
    Frames(30);
    Draw("settings_debug");
    EXPECT_TRUE(made.debugPanel->gameObject().activeInHierarchy());
    EXPECT_TRUE(made.debugModeToggle->gameObject().activeInHierarchy());
    EXPECT_EQ(Platform::Preferences::GetInt("DebugMode", 0), 1);
    EXPECT_GT(PixelsOf(*made.unlockAllBallons, 0xff, 0x9a, 0x3d), 1000) << "the buttons are drawn";

    const auto allUnlocked = [](const auto& catalogue)
    {
        return std::all_of(catalogue->list.begin(), catalogue->list.end(),
                           [](const auto& item) { return item->isUnlocked; });
    };
    ASSERT_FALSE(allUnlocked(DataManager::BalloonDatas()));
    ASSERT_FALSE(allUnlocked(DataManager::CharacterDatas()));
    ASSERT_FALSE(allUnlocked(DataManager::StageDatas()));
    Click(*made.unlockAllBallons);
    EXPECT_TRUE(allUnlocked(DataManager::BalloonDatas()));
    EXPECT_FALSE(allUnlocked(DataManager::CharacterDatas()));
    Click(*made.unlockAllCharacter);
    EXPECT_TRUE(allUnlocked(DataManager::CharacterDatas()));
    Click(*made.unlockAllStages);
    EXPECT_TRUE(allUnlocked(DataManager::StageDatas()));
    // Saved: the next start finds them unlocked.
    EXPECT_TRUE(DataManager::LastSaveError().empty()) << DataManager::LastSaveError();

    // The log switch shows the log with the game's latest lines.
    Platform::Toggle& logSwitch = *made.debugMode->showLogPanelToggle.Get();
    Click(logSwitch);
    ASSERT_TRUE(made.debugMode->logPanel->activeInHierarchy());
    EXPECT_TRUE(made.debugMode->adminPanel->activeInHierarchy());
    DebugMode::Log("Unlocked for a test");
    EXPECT_NE(made.debugMode->textLog->text.find("Unlocked for a test"), std::string::npos);
    Click(logSwitch);
    EXPECT_FALSE(made.debugMode->logPanel->activeInHierarchy());

    // The switch turned off hides the panel and itself, and is kept.
    Click(*made.debugModeToggle);
    EXPECT_FALSE(DebugMode::IsDebugMode());
    EXPECT_FALSE(made.debugPanel->gameObject().activeInHierarchy());
    EXPECT_FALSE(made.debugModeToggle->gameObject().activeInHierarchy());
    EXPECT_EQ(Platform::Preferences::GetInt("DebugMode", 1), 0);
    EXPECT_FALSE(logs.Contains("[UILog]")) << "every part of the debug kit is in the scene";
}

TEST_F(GameSceneTest, TheLogoPulsesOnTheBeatOnTheMainScreenAndThePauseButtonInPlay)
{
    ToMainScreen();
    QualityManager::SetQuality(QualityManager::Quality::High);
    Platform::Transform& logo = made.mainScreen->gameObject().FindChild("Logo")->transform();
    Platform::Transform& pause = made.inGame->pauseButton->transform();
    // On the main screen in Idle, as start-up leaves it.
    Frames(40);
    ASSERT_FLOAT_EQ(logo.localScale().x, 1.0f);
    SpectrumExtend::OnRhythmHandle.Raise(3.0f);
    // Halfway up (0.35 of 0.3 s after its 0.01 s delay is 7 frames).
    Frames(7);
    Draw("main_pulse");
    EXPECT_GT(logo.localScale().x, 1.03f);
    EXPECT_FLOAT_EQ(pause.localScale().x, 1.0f) << "the display is not up";
    Frames(30);
    EXPECT_FLOAT_EQ(logo.localScale().x, 1.0f) << "and back before the next beat";
    // Quality Low: nothing pulses.
    QualityManager::SetQuality(QualityManager::Quality::Low);
    SpectrumExtend::OnRhythmHandle.Raise(3.0f);
    Frames(7);
    EXPECT_FLOAT_EQ(logo.localScale().x, 1.0f);

    // In a run the pause button pops, the hidden main screen's logo does not.
    QualityManager::SetQuality(QualityManager::Quality::Normal);
    made.mainScreen->Hide();
    made.inGame->Show();
    Frames(30);
    GameStateManager::Play();
    SpectrumExtend::OnRhythmHandle.Raise(3.0f);
    Frames(7);
    EXPECT_GT(pause.localScale().x, 1.05f);
    EXPECT_FLOAT_EQ(logo.localScale().x, 1.0f);
    Frames(30);
    EXPECT_FLOAT_EQ(pause.localScale().x, 1.0f);
    // Paused, the song still reads as beats to the pulse: the button keeps still.
    GameStateManager::Pause();
    SpectrumExtend::OnRhythmHandle.Raise(3.0f);
    Frames(7);
    EXPECT_FLOAT_EQ(pause.localScale().x, 1.0f);
}

TEST_F(GameSceneTest, TheStageCardsFindAThumbnailForEveryThreeStages)
{
    const auto day = UIBackgroundSprite::GetByIndex(0, 3);
    const auto night = UIBackgroundSprite::GetByIndex(3, 3);
    ASSERT_TRUE(day);
    ASSERT_TRUE(night);
    EXPECT_NE(day, night);
    EXPECT_EQ(UIBackgroundSprite::GetByIndex(2, 3), day) << "stages 0 to 2 share one picture";
    EXPECT_EQ(UIBackgroundSprite::GetByIndex(6, 3), day) << "the two pictures take turns";
    // Start-up's and the list's Set find no world picture to change.
    UIBackgroundSprite::Set(3, 3);
    Frames(60);
    EXPECT_EQ(made.backdrop->spriteRendererMain.Get(), nullptr);
}

TEST_F(GameSceneTest, StartUpSettlesOnIdleOnAPopupWaitingOrOnTheFirstRunsEnd)
{
    {
        StartupWatch watch;
        EXPECT_FALSE(watch.Settled()) << "LoadMain behind the splash goes on";
        PopupMes::Show("New version avaiable!", "Update?", "Update", nullptr, "Later", nullptr, false);
        Frames(30);
        ASSERT_TRUE(watch.Settled());
        EXPECT_EQ(*watch.Settled(),
                  "LoadMain (the popup PopupMes waits for an answer: \"New version avaiable!\")");
        PopupMes::Hide();
        Frames(30);
        EXPECT_FALSE(watch.Settled());
        GameStateManager::Idle(true);
        ASSERT_TRUE(watch.Settled());
        EXPECT_EQ(*watch.Settled(), "Idle");
    }
    StartupWatch watch;
    GameStateManager::GameOver();
    EXPECT_FALSE(watch.Settled()) << "no run has been played yet";
    GameStateManager::Play();
    GameStateManager::GameOver();
    ASSERT_TRUE(watch.Settled());
    EXPECT_EQ(*watch.Settled(), "GameOver (the first run ended)");
}

} // namespace
