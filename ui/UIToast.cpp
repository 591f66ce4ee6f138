#include "ui/UIToast.h"

#include "platform/core/Log.h"
#include "platform/scene/Time.h"

UIToast* UIToast::instance = nullptr;
ToastType UIToast::toastType = ToastType::Loading;
float UIToast::elapsedTime = 0.0f;
UIAnimStatus UIToast::Status = UIAnimStatus::IsHide;

void UIToast::Show(const std::string& mes, ToastType type, float timeAutoHide, SpritePtr shownIcon)
{
    if (instance == nullptr)
    {
        Platform::Log::Warning("[UIToast]  instance NULL");
        return;
    }
    toastType = type;
    elapsedTime = timeAutoHide;
    instance->message = mes;
    instance->icon = std::move(shownIcon);
    Status = UIAnimStatus::IsShow;
}

void UIToast::ShowError(const std::string& mes)
{
    Show(mes, ToastType::Error, 5.0f, nullptr);
}

void UIToast::ShowLoading(const std::string& mes, float timeAutoHide, SpritePtr icon)
{
    SpritePtr shown = icon != nullptr || instance == nullptr ? std::move(icon) : instance->iconLoading;
    Show(mes, ToastType::Loading, timeAutoHide, std::move(shown));
}

void UIToast::Hide(bool)
{
    elapsedTime = 0.0f;
}

UIToast::SpritePtr UIToast::IconTip()
{
    return instance != nullptr ? instance->iconTip : nullptr;
}

void UIToast::OnCreate()
{
    instance = this;
    Status = UIAnimStatus::IsHide;
    elapsedTime = 0.0f;
}

void UIToast::OnFrame()
{
    if (Status != UIAnimStatus::IsShow)
    {
        return;
    }
    if (elapsedTime > 0.0f)
    {
        elapsedTime -= Platform::Time::frameTime();
        return;
    }
    Status = UIAnimStatus::IsHide;
}

void UIToast::OnDestroy()
{
    if (instance == this)
    {
        instance = nullptr;
        Status = UIAnimStatus::IsHide;
    }
}
