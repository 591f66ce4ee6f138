#pragma once
// PopupMes: the one modal message popup of the game, with a title, a
// message, a confirm button and an optional cancel button. This holds what
// the song loader needs so far: the show with its texts and actions, and the
// hide, after which the pressed button's action runs once.
#include "platform/scene/Component.h"
#include "ui/UIAnimStatus.h"

#include <functional>
#include <string>

class PopupMes : public Platform::Component
{
public:
    using Action = std::function<void()>;

    // The popup of the scene, set when it is created.
    static PopupMes* instance;
    // Whether the back key may close the popup (the value of the last show).
    static bool CanHideOnHardwareButtonClick;
    // The action to run when the current hide ends.
    static Action actionOnHide;

    // Fills and opens the popup; an empty cancelButton hides the cancel
    // button. Without a popup: the error "PopupMes NULL".
    static void Show(const std::string& title, const std::string& message, const std::string& confirmButton,
                     Action onConfirm, const std::string& cancelButton, Action onCancel,
                     bool canHideOnHardwareButton);
    // Hides the popup; the action a button set runs after the hide.
    static void Hide();
    // IsHide when there is no popup.
    static UIAnimStatus Status();

    // The button presses.
    void Confirm();
    void Cancel();

    // What the popup shows.
    std::string title;
    std::string message;
    std::string confirmButtonContent;
    std::string cancelButtonContent;
    bool cancelButtonActive = false;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    UIAnimStatus status = UIAnimStatus::IsHide;
    Action onConfirm;
    Action onCancel;
};
