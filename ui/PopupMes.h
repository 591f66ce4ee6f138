#pragma once
// PopupMes: the one modal message popup of the game, reached through static
// calls: a title, a message, a confirm button and an optional cancel button.
//
// A pressed button hides the popup; its action runs once, after the hide has
// ended (a later press during the hide replaces it; a hide no button started
// runs none). A show while the popup animates is dropped, actions and all; a
// show on a popup already shown only replaces its texts and buttons. The back
// key closes a shown popup, running no action, when the last show allowed it.
// OnShown tells a listener outside the scene (a terminal) each title and
// message that a show put up.
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "ui/UIAnimation.h"

#include <functional>
#include <string>

class PopupMes : public Platform::Component
{
public:
    using Action = std::function<void()>;

    UIAnimation* anim = nullptr;
    Platform::Text* title = nullptr;
    Platform::Text* message = nullptr;
    Platform::Button* confirmButton = nullptr;
    Platform::Text* confirmButtonContent = nullptr;
    Platform::Button* cancelButton = nullptr;
    Platform::Text* cancelButtonContent = nullptr;

    static bool CanHideOnHardwareButtonClick;
    static Action actionOnHide;
    static PopupMes* instance;
    // Raised by every show that is not dropped: (title, message).
    static Platform::Event<std::string, std::string> OnShown;

    static void Show(const std::string& title, const std::string& message, const std::string& confirmButton,
                     Action onConfirm, const std::string& cancelButton, Action onCancel,
                     bool canHideOnHardwareButton);
    static void Hide();
    static UIAnimStatus Status();
    static bool IsAnimation();

protected:
    void OnCreate() override;
    void OnLateFrame() override;
    void OnDestroy() override;
    void RemapReferences(const Platform::ReferenceMap& map) override;
};
