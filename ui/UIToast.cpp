#include "ui/UIToast.h"

#include "platform/core/Log.h"

UIToast* UIToast::instance = nullptr;
ToastType UIToast::toastType = ToastType::Loading;

void UIToast::ShowError(const std::string& mes)
{
    if (instance == nullptr)
    {
        Platform::Log::Warning("[UIToast]  instance NULL");
        return;
    }
    toastType = ToastType::Error;
    instance->message = mes;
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
