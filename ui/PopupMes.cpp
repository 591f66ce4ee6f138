/*
 * Puts a message into the single popup panel and routes its button presses back to the caller.
 * Show fills the texts, binds the buttons and starts the panel's animation; a press stores its
 * action in actionOnHide and calls Hide, whose completion callback takes the action out and runs
 * it. The static calls work through the instance that OnCreate sets, so a Show before then only
 * logs an error.
 */
#include "ui/PopupMes.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Input.h"

bool PopupMes::CanHideOnHardwareButtonClick = true;
PopupMes::Action PopupMes::actionOnHide;
PopupMes* PopupMes::instance = nullptr;
Platform::Event<std::string, std::string> PopupMes::OnShown;

namespace
{

void SetText(Platform::Text* label, const std::string& text)
{
    if (label != nullptr)
    {
        label->text = text;
    }
}

// The button's click now stores `action` for the end of the hide and hides.
void Bind(Platform::Button* button, PopupMes::Action action)
{
    if (button == nullptr)
    {
        return;
    }
    // Each show binds again; without this the listeners of earlier shows would fire as well and
    // store their own actions.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(
        [action]
        {
            PopupMes::actionOnHide = action;
            PopupMes::Hide();
        });
}

} // namespace

void PopupMes::Show(const std::string& title, const std::string& message, const std::string& confirmButton,
                    Action onConfirm, const std::string& cancelButton, Action onCancel,
                    bool canHideOnHardwareButton)
{
    if (instance == nullptr)
    {
        Platform::Log::Error("PopupMes NULL");
        return;
    }
    // Checked before anything is written, so a dropped show leaves the texts, the buttons and the
    // back key setting as they were.
    if (IsAnimation())
    {
        return;
    }
    CanHideOnHardwareButtonClick = canHideOnHardwareButton;
    SetText(instance->title, title);
    SetText(instance->message, message);
    SetText(instance->confirmButtonContent, confirmButton);
    Bind(instance->confirmButton, std::move(onConfirm));
    if (Platform::Button* cancel = instance->cancelButton)
    {
        // An empty label means no cancel button: it is switched off and onCancel is not bound.
        if (cancelButton.empty())
        {
            cancel->gameObject().SetActive(false);
        }
        else
        {
            SetText(instance->cancelButtonContent, cancelButton);
            cancel->gameObject().SetActive(true);
            Bind(cancel, std::move(onCancel));
        }
    }
    if (instance->anim != nullptr)
    {
        instance->anim->Show();
    }
    OnShown.Raise(title, message);
}

void PopupMes::Hide()
{
    if (instance == nullptr || instance->anim == nullptr)
    {
        return;
    }
    instance->anim->Hide(
        []
        {
            if (actionOnHide)
            {
                // Moved out and cleared before it runs, so an action stored during the call is not
                // wiped afterwards.
                Action action = std::move(actionOnHide);
                actionOnHide = nullptr;
                action();
            }
        });
}

UIAnimStatus PopupMes::Status()
{
    return instance != nullptr && instance->anim != nullptr ? instance->anim->Status() : UIAnimStatus::IsHide;
}

bool PopupMes::IsAnimation()
{
    return instance != nullptr && instance->anim != nullptr && instance->anim->IsAnimation();
}

void PopupMes::OnCreate()
{
    instance = this;
}

void PopupMes::OnLateFrame()
{
    if (Platform::Input::GetBackKeyDown() && Status() == UIAnimStatus::IsShow && CanHideOnHardwareButtonClick)
    {
        Hide();
    }
}

void PopupMes::OnDestroy()
{
    // A popup created later may have taken over instance; destroying the older one must not clear
    // it.
    if (instance == this)
    {
        instance = nullptr;
        actionOnHide = nullptr;
        CanHideOnHardwareButtonClick = true;
    }
}

void PopupMes::RemapReferences(const Platform::ReferenceMap& map)
{
    map.Remap(anim);
    map.Remap(title);
    map.Remap(message);
    map.Remap(confirmButton);
    map.Remap(confirmButtonContent);
    map.Remap(cancelButton);
    map.Remap(cancelButtonContent);
}
