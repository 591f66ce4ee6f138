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
#include "data/StageDatas.h"
#include "foundation/LocalizedManager.h"
#include "foundation/QualityManager.h"
#include "foundation/UILocalizedText.h"
#include "gameplay/GameStateManager.h"
#include "gameplay/PlayerDragController.h"
#include "music/MusicManager.h"
#include "music/OnlineDataSample.h"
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
#include "screens/UIProcess.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoftwareCanvas.h"
#include "tests/support/TempFolder.h"
#include "ui/PopupMes.h"
#include "ui/UIManager.h"
#include "ui/UISlider.h"
#include "ui/UIToggle.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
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
        Platform::DataFolder::SetPath(folder / "data");
        Platform::Screen::SetSize(kWidth, kHeight);
        MusicManager::audioClip = nullptr;
        OnlineDataSample::clip = nullptr;
        OnlineDataSample::notes.clear();
        DataManager::Clear();
        // The bar's shared state lives for the process; each test's scene
        // starts as a process does.
        UIProcess::status = UIAnimStatus::IsHide;
        // The local clock stands still: start-up's splash wait (on the local
        // clock) never ends by itself, so the tests lead the screens where
        // they want them however long a busy machine takes for the frames.
        DateTimeConverter::clock = []
        {
            return DateTimeConverter::TimePoint(std::chrono::hours(24 * 365 * 56));
        };
        made = GameScene::Build(scene());
        engine.Load();
        Frames(2);
    }

    void TearDown() override
    {
        engine.Quit();
        DateTimeConverter::clock = []
        {
            return std::chrono::system_clock::now();
        };
        Platform::MainThreadDispatcher::Clear();
        Platform::Preferences::DeleteAll();
        Platform::Screen::Reset();
        DataManager::Clear();
        Platform::DataFolder::SetPath({});
    }

    // The splash gone and the main screen shown, as start-up leaves them.
    void ToMainScreen()
    {
        made.splash->Hide();
        made.mainScreen->Show();
        Frames(40);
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
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadMain);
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
    {
        // A first play stands ready for a touch that a headless run never gives.
        StartupWatch watch;
        GameStateManager::Ready();
        Frames(119);
        EXPECT_FALSE(watch.Settled()) << "a player's first touch comes within two seconds";
        Frames(1);
        ASSERT_TRUE(watch.Settled());
        EXPECT_EQ(*watch.Settled(), "Ready (the first play waits for its first touch)");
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
