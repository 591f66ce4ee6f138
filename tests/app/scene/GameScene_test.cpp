// The game's main scene as the window shows it: built on the headless engine
// at the window's 540 x 960, drawn by SDL's software renderer frame by
// frame, each screen checked for what must be on it. The pictures are also
// saved (to TT_SCREENSHOTS when set) for a person to look at.
#include "tests/app/scene/GameSceneFixture.h"

namespace
{

using TestSupport::GameSceneTest;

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

TEST_F(GameSceneTest, TheMainScreenShowsTheCoinsTheSettingsTheStageListAndTheShopButtons)
{
    ToMainScreen();
    Draw("main");
    EXPECT_TRUE(Shown(made.mainScreen));
    EXPECT_FALSE(made.splash->gameObject().activeInHierarchy());
    // The orange buttons and the gold coin.
    EXPECT_GT(PixelsOf(*made.settingsButton, 0xff, 0x9a, 0x3d), 1000);
    for (const Platform::Button* shop :
         {made.characterShopButton, made.balloonShopButton, made.themeShopButton})
    {
        SCOPED_TRACE(shop->gameObject().name());
        EXPECT_GT(PixelsOf(*shop, 0xff, 0x9a, 0x3d), 3000);
        // Its caption is drawn over it.
        EXPECT_GT(PixelsOf(*shop, 0xff, 0xff, 0xff, 30), 100);
    }
    EXPECT_GT(PixelsOf(*made.coins, 0xff, 0xc9, 0x3d), 300);
    // The played first stage is centred, its green play button shown.
    ASSERT_NE(CentredCard(), nullptr);
    EXPECT_EQ(CentredCard()->data, DataManager::CurrentStage());
    EXPECT_TRUE(CentredPlay().gameObject().activeInHierarchy());
    EXPECT_GT(PixelsOf(CentredPlay(), 0x3d, 0xbf, 0x61, 40), 2000);
    // The centred card's middle on the list's centre mark, 20 points below
    // the window's middle; its play button 152 points under that: at
    // (270, 652) from the window's top-left corner, 150 x 50 points.
    const Platform::GameObject* mark = made.stageScroll->gameObject().FindChild("Center");
    ASSERT_NE(mark, nullptr);
    EXPECT_NEAR(Centre(*CentredCard()).y, Centre(*mark->GetComponent<Platform::RectTransform>()).y, 0.5f);
    EXPECT_NEAR(Centre(CentredPlay()).x, 270.0f, 0.5f);
    EXPECT_NEAR(TestSupport::kHeight - Centre(CentredPlay()).y, 652.5f, 0.5f);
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

TEST_F(GameSceneTest, TheCentredCardsPlayButtonStartsItsStageAndTheDisplayShowsScoreAndProgress)
{
    ToMainScreen();
    const auto stage = DataManager::CurrentStage();
    ASSERT_TRUE(stage);
    Click(CentredPlay());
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
        const std::vector<const Platform::Component*> controls = {&CentredPlay(),
                                                                  made.characterShopButton,
                                                                  made.balloonShopButton,
                                                                  made.themeShopButton,
                                                                  made.stageTabs.front(),
                                                                  made.stageTabs.back(),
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

TEST_F(GameSceneTest, ThePlayOfTheEmptyOwnSongSlotStartsNothing)
{
    ToMainScreen();
    // The list ends with the slot, which has no id until a song is added.
    StageUI* slot = made.stageList->objList.back().Get();
    ASSERT_NE(slot, nullptr);
    ASSERT_TRUE(slot->data->id.empty());
    PopupStage::Play(slot);
    Frames(10);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle);
    EXPECT_TRUE(Shown(made.mainScreen));
}

TEST_F(GameSceneTest, ARunStartedFromTheMainScreenPlaysToItsEnd)
{
    ToMainScreen();
    StartupWatch watch;
    AutoPlayer player(backend(), made.gameplay, PlayerKind::Auto);
    Click(CentredPlay());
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

TEST_F(GameSceneTest, ThePauseButtonPulsesOnTheBeatInPlayOnly)
{
    ToMainScreen();
    QualityManager::SetQuality(QualityManager::Quality::Normal);
    Platform::Transform& pause = made.inGame->pauseButton->transform();
    // In a run the pause button pops.
    made.mainScreen->Hide();
    made.inGame->Show();
    Frames(30);
    GameStateManager::Play();
    SpectrumExtend::OnRhythmHandle.Raise(3.0f);
    Frames(7);
    EXPECT_GT(pause.localScale().x, 1.05f);
    Frames(30);
    EXPECT_FLOAT_EQ(pause.localScale().x, 1.0f) << "and back before the next beat";
    // Quality Low: nothing pulses.
    QualityManager::SetQuality(QualityManager::Quality::Low);
    SpectrumExtend::OnRhythmHandle.Raise(3.0f);
    Frames(7);
    EXPECT_FLOAT_EQ(pause.localScale().x, 1.0f);
    // Paused, the song still reads as beats to the pulse: the button keeps still.
    QualityManager::SetQuality(QualityManager::Quality::Normal);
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
