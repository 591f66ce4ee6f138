#include "ui/PopupMes.h"

#include "platform/core/Log.h"

PopupMes* PopupMes::instance = nullptr;
bool PopupMes::CanHideOnHardwareButtonClick = true;
PopupMes::Action PopupMes::actionOnHide;

void PopupMes::Show(const std::string& title, const std::string& message, const std::string& confirmButton,
                    Action onConfirm, const std::string& cancelButton, Action onCancel,
                    bool canHideOnHardwareButton)
{
    if (instance == nullptr)
    {
        Platform::Log::Error("PopupMes NULL");
        return;
    }
    CanHideOnHardwareButtonClick = canHideOnHardwareButton;
    instance->title = title;
    instance->message = message;
    instance->confirmButtonContent = confirmButton;
    instance->onConfirm = std::move(onConfirm);
    instance->cancelButtonActive = !cancelButton.empty();
    if (instance->cancelButtonActive)
    {
        instance->cancelButtonContent = cancelButton;
        instance->onCancel = std::move(onCancel);
    }
    instance->status = UIAnimStatus::IsShow;
}

void PopupMes::Hide()
{
    if (instance == nullptr)
    {
        return;
    }
    instance->status = UIAnimStatus::IsHide;
    if (actionOnHide)
    {
        // Cleared before it runs, so an action that shows the popup again
        // keeps its own.
        Action action = std::move(actionOnHide);
        actionOnHide = nullptr;
        action();
    }
}

UIAnimStatus PopupMes::Status()
{
    return instance != nullptr ? instance->status : UIAnimStatus::IsHide;
}

void PopupMes::Confirm()
{
    actionOnHide = onConfirm;
    Hide();
}

void PopupMes::Cancel()
{
    if (!cancelButtonActive)
    {
        return;
    }
    actionOnHide = onCancel;
    Hide();
}

void PopupMes::OnCreate()
{
    instance = this;
}

void PopupMes::OnDestroy()
{
    if (instance == this)
    {
        instance = nullptr;
    }
}
