#include "app/scene/ResultScreen.h"

#include "platform/scene/Scene.h"
#include "ui/UIAnimation.h"

UIGameOver& BuildResultScreen(Platform::RectTransform& parent)
{
    // So far the bare screen: its panel and the screen's component.
    Platform::GameObject& object =
        parent.gameObject().scene().CreateObject("UIGameOver", &parent.gameObject());
    auto* rect = object.AddComponent<Platform::RectTransform>();
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->sizeDelta = {0.0f, 0.0f};
    auto* panel = object.AddComponent<UIAnimation>();
    panel->navigation = UIAnimation::NavigationType::Screen;
    panel->rectTransform = rect;
    auto* screen = object.AddComponent<UIGameOver>();
    screen->anim = panel;
    return *screen;
}
