#pragma once
// The builders of the main scene, one per screen or group of managers, in
// the order GameScene::Build calls them (GameScene.h states why).
#include "app/scene/GameScene.h"
#include "app/scene/SceneKit.h"
#include "gameplay/GameState.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

#include <functional>

// A binding of the scene to the game state: runs its action on every state
// change while it lives (the subscription goes with the component).
class StateBinding : public Platform::Component
{
public:
    std::function<void(GameState current, GameState last)> onChanged;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    Platform::EventId subscription = 0;
};

namespace GameSceneParts
{

// The data, loaders, song preparation, texts, quality, sound, outside
// services and the screen flow.
void BuildManagers(SceneKit& kit, GameScene& made);
// The root canvas, its scaler, the event system, the UI root and its
// container; returns the container every screen hangs from.
Platform::RectTransform& BuildUIRoot(SceneKit& kit, GameScene& made);
void BuildMainScreen(SceneKit& kit, GameScene& made, Platform::RectTransform& container);
// The main screen's stage list and its tab strip (StageList.cpp).
void BuildStageList(SceneKit& kit, GameScene& made, UIAnimation& mainScreen);
// The character, balloon and theme shops, popups of the UI root.
void BuildShops(SceneKit& kit, GameScene& made, Platform::RectTransform& container);
void BuildInGame(SceneKit& kit, GameScene& made, Platform::RectTransform& container);
void BuildResult(SceneKit& kit, GameScene& made, Platform::RectTransform& container);
void BuildCoinCounter(SceneKit& kit, GameScene& made, Platform::RectTransform& container);
void BuildSettings(SceneKit& kit, GameScene& made, Platform::RectTransform& container);
// The reward popup, the message popup, the loading overlay and the toast.
void BuildPopups(SceneKit& kit, GameScene& made, Platform::RectTransform& container);
void BuildSplash(SceneKit& kit, GameScene& made, Platform::RectTransform& container);
// The hidden debug switch, its panel and log on the settings popup.
void BuildDebugPanel(SceneKit& kit, GameScene& made);
// The beat pulses of the main screen and the in-game display.
void BuildPulses(SceneKit& kit, GameScene& made);
// The menus' per-stage pictures (the stage cards' thumbnails).
void BuildBackdrop(SceneKit& kit, GameScene& made);
// The screen flow's fields and the bindings across screens.
void Bind(SceneKit& kit, GameScene& made);

} // namespace GameSceneParts
