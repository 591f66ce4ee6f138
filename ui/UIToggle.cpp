#include "ui/UIToggle.h"

#include "platform/core/Log.h"
#include "platform/io/Preferences.h"
#include "services/AnalyticsManager.h"

using namespace Platform;

Handle<UIToggle> UIToggle::instance;

void UIToggle::OnCreate()
{
    instance = Handle<UIToggle>(this);
    if (!toggle)
    {
        toggle = Handle<Toggle>(GetComponent<Toggle>());
    }
    Toggle* wrapped = toggle.Get();
    if (wrapped != nullptr && autoSaveLoad)
    {
        const int fallback = wrapped->isOn() ? 1 : 0;
        wrapped->SetIsOn(Preferences::GetInt(gameObject().name(), fallback) == 1);
    }
}

void UIToggle::OnStart()
{
    if (Toggle* wrapped = toggle.Get())
    {
        Handle<UIToggle> self(this);
        wrapped->onValueChanged.AddListener(
            [self](bool on)
            {
                if (UIToggle* owner = self.Get())
                {
                    owner->OnValueChanged(on);
                }
            });
    }
    UpdateStatus();
}

void UIToggle::OnDestroy()
{
    if (instance.Get() == this)
    {
        instance = nullptr;
    }
}

void UIToggle::UpdateStatus()
{
    if (UILocalizedText* label = status.Get())
    {
        label->SetKey(isOn() ? keyOn : keyOff);
    }
}

void UIToggle::OnValueChanged(bool value)
{
    if (autoSaveLoad)
    {
        UpdateStatus();
        Preferences::SetInt(gameObject().name(), value ? 1 : 0);
        Preferences::Save();
    }
    Log::Info(gameObject().name() + " " + (value ? "True" : "False"));
    AnalyticsManager::LogEvent(gameObject().name(), {{"value_change", value}});
}

void UIToggle::OnChangedAction(std::function<void(bool)> action)
{
    if (Toggle* wrapped = toggle.Get(); wrapped != nullptr && action)
    {
        wrapped->onValueChanged.AddListener(std::move(action));
    }
}

bool UIToggle::isOn() const
{
    const Toggle* wrapped = toggle.Get();
    return wrapped != nullptr && wrapped->isOn();
}

void UIToggle::SetIsOn(bool value)
{
    if (Toggle* wrapped = toggle.Get())
    {
        wrapped->SetIsOn(value);
    }
}

void UIVibrate::OnStart()
{
    UIToggle::OnStart();
    Handle<UIVibrate> self(this);
    OnChangedAction(
        [self](bool on)
        {
            if (UIVibrate* owner = self.Get())
            {
                owner->ToggleVibrate(on);
            }
        });
}

void UIVibrate::ToggleVibrate(bool isOn)
{
    // The desktop has no vibrator: switching on asks for nothing more.
    (void)isOn;
}

bool UIVibrate::Vibrate()
{
    UIToggle* last = instance.Get();
    if (last == nullptr || !last->isOn())
    {
        return false;
    }
    ++vibrations;
    return true;
}
