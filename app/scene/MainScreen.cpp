// The main screen over the gameplay's menu view: the title, the settings
// button and, until the stage list stands, a play button for the current
// stage.
#include "app/scene/SceneParts.h"
#include "data/DataManager.h"
#include "gameplay/GameStateManager.h"
#include "services/FirebaseHelper.h"
#include "ui/UIBackgroundColor.h"

void GameSceneParts::PlayCurrentStage(UIAnimation* mainScreen)
{
    const auto stages = DataManager::StageDatas();
    const auto stage = stages ? stages->Current() : nullptr;
    if (!stage || stage->id.empty())
    {
        return;
    }
    // The run is started from the main screen, by its own unlock type.
    stage->unlockBy = stage->unlockType;
    stages->SetCurrent(stage);
    stage->screenId = ScreenId::Main;
    if (mainScreen != nullptr)
    {
        mainScreen->Hide();
    }
    UIBackgroundColor::Set(stage->index);
    UIBackgroundSprite::Set(stage->index, 3);
    GameStateManager::LoadGame();
    FirebaseHelper::LogSong(SongEvent::song_start, DataManager::CurrentStage());
}

void GameSceneParts::BuildMainScreen(SceneKit& kit, GameScene& made, Platform::RectTransform& container)
{
    const GameSceneValues& values = kit.values;
    UIAnimation& main = kit.Panel("MainScreen", container, UIAnimation::NavigationType::Screen,
                                  UIAnimation::Type::FadeIn, UIAnimation::Type::FadeOut);
    Platform::RectTransform& rect = *main.rectTransform;
    const Platform::Vector2 top{0.5f, 1.0f};
    const Platform::Vector2 bottom{0.5f, 0.0f};
    kit.Picture(kit.Element("Logo", rect, {values.mainLogoSize, values.mainLogoSize},
                            {0.0f, -values.mainLogoTop}, top),
                "logo");
    // Top right, clear of the coin counter on the left.
    made.settingsButton = &kit.IconButton(
        "SettingsButton", rect, values.iconButton,
        {-values.edgeMargin - values.iconButton.x * 0.5f, -values.edgeMargin - values.iconButton.y * 0.5f},
        "icon_settings", {1.0f, 1.0f});
    // The play button low on the screen, under the thumb; it stands in for
    // the stage list's play until that list is on this screen.
    made.playButton = &kit.Button("PlayButton", rect, values.bigButton, {0.0f, values.playButtonBottom},
                                  "base_Play", bottom);
    UIAnimation* panel = &main;
    made.playButton->onClick.AddListener([panel] { PlayCurrentStage(panel); });
    made.mainScreen = &main;
}
