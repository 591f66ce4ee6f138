/*
 * Counts the remaining pass time in the profile down and draws it, with static calls that reach
 * the widget through instance. Activation first charges the time spent hidden, then starts
 * RedueTime, which alternates between storing a smaller time and drawing it. Deactivation stops
 * that routine and stamps lastDisable for the next charge. The routine, Click and AddMinutes share
 * the one value in the profile and keep no copy of it.
 */
#include "screens/UILimitedPassCountDown.h"

#include "data/DataManager.h"
#include "data/UserData.h"
#include "platform/core/Log.h"
#include "platform/scene/ReferenceMap.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

double UILimitedPassCountDown::LimitedPassTime()
{
    const UserData* user = DataManager::UserData();
    return user == nullptr ? 0.0 : user->limitedPassTimeCountDown;
}

void UILimitedPassCountDown::SetLimitedPassTime(double seconds)
{
    if (UserData* user = DataManager::UserData())
    {
        user->limitedPassTimeCountDown = seconds;
    }
}

// Without an instance or a panel both callbacks are dropped uncalled, so a caller must not wait on
// them.
void UILimitedPassCountDown::Show(std::function<void()> onStart, std::function<void()> onShowComplete)
{
    if (instance != nullptr)
    {
        if (UIAnimation* panel = instance->amin.Get())
        {
            panel->Show(std::move(onStart), std::move(onShowComplete), false);
        }
    }
}

void UILimitedPassCountDown::Hide()
{
    if (instance != nullptr)
    {
        if (UIAnimation* panel = instance->amin.Get())
        {
            panel->Hide();
        }
    }
}

void UILimitedPassCountDown::SetTitle(const std::string& text)
{
    if (instance != nullptr)
    {
        if (Platform::Text* label = instance->title.Get())
        {
            label->text = text;
        }
    }
}

Platform::SceneEvent<>* UILimitedPassCountDown::OnClickIsLimited()
{
    return instance == nullptr ? nullptr : &instance->onClickIsLimited;
}

Platform::SceneEvent<>* UILimitedPassCountDown::OnClickIsNotLimited()
{
    return instance == nullptr ? nullptr : &instance->onClickIsNotLimited;
}

std::string UILimitedPassCountDown::StatusText(double seconds, const std::string& endText)
{
    // Not a number reads as no time left.
    if (!(seconds > 0.0))
    {
        return endText;
    }
    // A saved time beyond any pass (a corrupt profile) is shown at this
    // bound rather than overflowing the hours.
    constexpr double Longest = 1e12;
    // The bound is applied before the cast because a double too large for long long has no defined
    // conversion. 3725.9 floors to 3725 and gives 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5,
    // so "01:02:05"; 0.4 still counts as time left and gives "00:00:00".
    const auto whole = static_cast<long long>(std::floor(std::min(seconds, Longest)));
    char text[40] = {};
    std::snprintf(text, sizeof(text), "%02lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    return text;
}

void UILimitedPassCountDown::OnCreate()
{
    instance = this;
    if (Platform::Button* tap = button.Get())
    {
        // The listener holds a handle and looks the widget up at each tap, so a button that
        // outlives the widget does not call into a dead object.
        Platform::Handle<UILimitedPassCountDown> self(this);
        tap->onClick.AddListener(
            [self]
            {
                if (UILimitedPassCountDown* widget = self.Get())
                {
                    widget->Click();
                }
            });
    }
}

void UILimitedPassCountDown::OnEnabled()
{
    const std::chrono::duration<double> away = DateTimeConverter::Now() - lastDisable;
    // The time away may exceed the time left; the stored value then drops below 0, which the
    // status text and the loop in RedueTime both take as finished.
    SetLimitedPassTime(LimitedPassTime() - away.count());
    StartRoutine(RedueTime());
}

void UILimitedPassCountDown::OnDisabled()
{
    StopAllRoutines();
    lastDisable = DateTimeConverter::Now();
}

void UILimitedPassCountDown::OnDestroy()
{
    // A newer widget may have replaced this one in instance, and must stay reachable.
    if (instance == this)
    {
        instance = nullptr;
    }
}

void UILimitedPassCountDown::RemapReferences(const Platform::ReferenceMap& map)
{
    map.Remap(title);
    map.Remap(countDownStatus);
    map.Remap(amin);
    map.Remap(button);
}

void UILimitedPassCountDown::Click()
{
    if (LimitedPassTime() > 0.0)
    {
        onClickIsLimited.Invoke();
    }
    else
    {
        onClickIsNotLimited.Invoke();
    }
    Platform::Log::Info("UILimitedPassCountDown Click");
}

void UILimitedPassCountDown::UpdateStatus()
{
    if (Platform::Text* label = title.Get())
    {
        label->text = TitleText;
    }
    if (Platform::Text* label = countDownStatus.Get())
    {
        label->text = StatusText(LimitedPassTime(), countDownStatusEndTime);
    }
}

Platform::Routine UILimitedPassCountDown::RedueTime()
{
    UpdateStatus();
    while (LimitedPassTime() > 0.0)
    {
        // The second is taken before the wait: from 2.0 the label reads 00:00:02 while 1.0 is
        // stored, then 00:00:01 while 0.0 is stored, then the end text.
        SetLimitedPassTime(LimitedPassTime() - 1.0);
        co_await Platform::WaitForSeconds(1.0f);
        UpdateStatus();
    }
}

void UILimitedPassCountDown::AddMinutes(int minutes)
{
    SetLimitedPassTime(static_cast<double>(minutes) * 60.0);
    if (canRunRoutines())
    {
        // A routine left running beside the new one would take two seconds off per second.
        StopAllRoutines();
        StartRoutine(RedueTime());
    }
}
