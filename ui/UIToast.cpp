#include "ui/UIToast.h"

#include "platform/core/Log.h"

UIToast* UIToast::instance = nullptr;
ToastType UIToast::toastType = ToastType::Loading;
float UIToast::elapsedTime = 0.0f;

namespace
{

// The warning of every show without a toast in the scene.
bool NoToast()
{
    if (UIToast::instance == nullptr)
    {
        Platform::Log::Warning("[UIToast]  instance NULL");
        return true;
    }
    return false;
}

} // namespace

void UIToast::ShowError(const std::string& mes)
{
    if (NoToast())
    {
        return;
    }
    toastType = ToastType::Error;
    elapsedTime = 5.0f;
    instance->message = mes;
}

void UIToast::ShowLoading(const std::string& mes, float timeAutoHide, Picture icon)
{
    (void)icon;
    if (NoToast())
    {
        return;
    }
    toastType = ToastType::Loading;
    elapsedTime = timeAutoHide;
    instance->message = mes;
}

void UIToast::Hide(bool active)
{
    (void)active;
    elapsedTime = 0.0f;
}

void UIToast::OnCreate()
{
    instance = this;
}

void UIToast::OnDestroy()
{
    if (instance == this)
    {
        instance = nullptr;
    }
}
