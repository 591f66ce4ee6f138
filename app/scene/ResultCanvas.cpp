// The result and continue screen's canvas; its content is the result
// screen's own builder (ResultScreen.h).
#include "app/scene/ResultScreen.h"
#include "app/scene/SceneParts.h"
#include "platform/ui/Canvas.h"

void GameSceneParts::BuildResult(SceneKit& kit, GameScene& made, Platform::RectTransform& container)
{
    Platform::RectTransform& parent = kit.Stretch("ResultCanvas", container);
    // Its own canvas groups the screen's many elements for drawing.
    parent.gameObject().AddComponent<Platform::Canvas>();
    made.result = &BuildResultScreen(parent);
    made.giftBar = made.result->uiReward;
}
