#pragma once
// UINewUnlock: one suggestion panel of the result screen (a stage to play
// next, or one a video unlocks).
//
// - Show needs the button, the icon and the title; without one of them it
//   does nothing. It marks the panel in use, makes the button run only the
//   given action, writes the icon (the default icon when no sprite is
//   given), the two marks and the texts, and shows the panel after
//   timeDelay; the sound plays when the show starts.
// - Hide hides the panel; it is free again (inUse false) once the hide has
//   ended, or at once when there is nothing to hide.
#include "platform/image/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "ui/UIAnimation.h"

#include <functional>
#include <memory>
#include <string>

class UINewUnlock : public Platform::Component
{
public:
    using Action = std::function<void()>;
    using Picture = std::shared_ptr<const Platform::Sprite>;

    UIAnimation* anim = nullptr;
    Platform::Image* icon = nullptr;
    Picture defaultIcon;
    Platform::Text* title = nullptr;
    Platform::Text* description = nullptr;
    Platform::Button* button = nullptr;
    // The video mark and the play mark.
    Platform::GameObject* watchAd = nullptr;
    Platform::GameObject* letsPlay = nullptr;
    // The panel is taken, from Show until its hide has ended.
    bool inUse = false;

    void Show(Picture sprite, const std::string& titleText, const std::string& descriptionText,
              bool showWatchAd, bool showLetsPlay, Action actionOnClick, const std::string& soundFx,
              float timeDelay);
    void Hide();

protected:
    void OnCreate() override;
};
