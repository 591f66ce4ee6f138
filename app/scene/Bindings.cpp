// The bindings the screens leave to the scene: the screen flow's fields,
// the settings controls of the managers that apply them, and what follows
// the game state.
#include "app/scene/SceneParts.h"
#include "foundation/QualityManager.h"
#include "gameplay/GameStateManager.h"
#include "music/MusicManager.h"
#include "music/SoundManager.h"
#include "screens/CoinManager.h"
#include "screens/GameUIManager.h"
#include "screens/UIProcess.h"
#include "ui/UISlider.h"
#include "ui/UIToggle.h"

namespace
{

// The states of a run on the road, where the coin counter would cover the
// display and the progress bar stands.
bool OnTheRoad(GameState state)
{
    switch (state)
    {
    case GameState::Init:
    case GameState::Ready:
    case GameState::Play:
    case GameState::Pause:
    case GameState::RebornContinue:
    case GameState::RebornCheckPoint:
    case GameState::WaitGameOver:
    case GameState::WaitComplete:
        return true;
    default:
        return false;
    }
}

} // namespace

void GameSceneParts::Bind(SceneKit& kit, GameScene& made)
{
    made.flow->splashScreen = made.splash;
    made.flow->mainScreen = made.mainScreen;
    made.flow->inGameScreen = made.inGame;
    made.flow->gameOverScreen = made.result;
    made.flow->popupStages = made.stageList;

    // The settings: each manager hooks its own listener on its control.
    made.music->musicToggle = made.musicToggle;
    made.music->latencySlider = made.latencySlider;
    made.sound->soundToggle = made.soundToggle;
    made.gameplay.drag->dragSliderUI = made.dragSpeedSlider;
    made.quality->graphicSlider = made.qualitySlider;
    made.quality->qualityStatus = made.qualityLabel->gameObject().GetComponent<UILocalizedText>();
    UIAnimation* settings = made.settings;
    made.settingsButton->onClick.AddListener([settings] { settings->Show(); });

    // The progress bar comes in with each run's Init and leaves when the
    // run is over; the coin counter steps aside for the run.
    auto* binding = kit.scene.CreateObject("StateBindings").AddComponent<StateBinding>();
    Platform::Handle<UIProcess> bar = made.progress;
    Platform::Handle<Platform::CanvasGroup> counter =
        made.coins->gameObject().GetComponent<Platform::CanvasGroup>();
    binding->onChanged = [bar, counter](GameState current, GameState)
    {
        const bool road = OnTheRoad(current);
        if (UIProcess* live = bar.Get())
        {
            if (current == GameState::Init)
            {
                live->Show();
            }
            else if (!road)
            {
                live->Hide();
            }
        }
        if (Platform::CanvasGroup* group = counter.Get())
        {
            group->alpha = road ? 0.0f : 1.0f;
        }
    };
}
