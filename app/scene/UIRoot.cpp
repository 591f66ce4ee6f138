// The UI root: the root canvas over the gameplay, laid out for a portrait
// phone, the event system that routes the pointer, and the UI root with
// the container every screen hangs from.
#include "app/scene/SceneParts.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "ui/UIManager.h"

Platform::RectTransform& GameSceneParts::BuildUIRoot(SceneKit& kit, GameScene& made)
{
    Platform::Scene& scene = kit.scene;
    const GameSceneValues& values = kit.values;
    Platform::GameObject& root = scene.CreateObject("Canvas");
    Platform::RectTransform& rect = *root.AddComponent<Platform::RectTransform>();
    made.canvas = root.AddComponent<Platform::Canvas>();
    made.canvas->sortingOrder = values.canvasSortingOrder;
    auto* scaler = root.AddComponent<Platform::CanvasScaler>();
    scaler->uiScaleMode = Platform::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = values.referenceResolution;
    scaler->matchWidthOrHeight = values.matchWidthOrHeight;
    scene.CreateObject("EventSystem").AddComponent<Platform::EventSystem>();
    made.root = root.AddComponent<UIManager>();
    made.container = &kit.Stretch("UIContainer", rect);
    made.root->uiContainer = made.container;
    return *made.container;
}
