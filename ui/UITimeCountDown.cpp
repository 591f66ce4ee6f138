/*
 * Turns one time point into label text, events and a once-a-second refresh. Each change of target
 * ends in UpdateStatus, directly or through the CountDown routine, and that method alone picks the
 * counting, reached or no-target display. SetPointTime fills an empty target, and Claim or
 * ResetTime must empty it before another is accepted.
 */
#include "ui/UITimeCountDown.h"

#include "platform/core/Log.h"
#include "platform/io/Preferences.h"
#include "platform/scene/GameObject.h"

using namespace Platform;

UITimeCountDown::UITimeCountDown()
{
    OnTime.Add([](TimePoint) { Log::Info("NOW is the time! Do something!"); });
}

UITimeCountDown::UITimeCountDown(const UITimeCountDown& other)
    : Component(other), countDownStatus(other.countDownStatus),
      countDownStatusOnTime(other.countDownStatusOnTime), hideStatusIfNotTime(other.hideStatusIfNotTime),
      button(other.button), EventIsNotTime(other.EventIsNotTime), EventIsTime(other.EventIsTime),
      pointTime(other.pointTime), isTime(other.isTime), status(other.status)
{
    // OnTime is left out of the copied members, so a copy starts with this listener alone and none
    // of those added to the original.
    OnTime.Add([](TimePoint) { Log::Info("NOW is the time! Do something!"); });
}

void UITimeCountDown::OnCreate()
{
    if (Button* claim = button.Get())
    {
        claim->onClick.RemoveAllListeners();
        Handle<UITimeCountDown> self(this);
        claim->onClick.AddListener(
            [self]
            {
                if (UITimeCountDown* label = self.Get())
                {
                    label->Claim();
                }
            });
    }
    const std::string current = HasTarget() ? DateTimeConverter::ToText(pointTime) : std::string();
    // A stored text wins over a target already held in pointTime; that target is just the default
    // when nothing is stored.
    const std::string stored = Preferences::GetString(gameObject().name(), current);
    if (!stored.empty())
    {
        // Only our own form reads back: anything else leaves the target unset.
        const TimePoint parsed = DateTimeConverter::ToDateTime(stored);
        if (DateTimeConverter::ToText(parsed) == stored)
        {
            pointTime = parsed;
            Log::Info("[UITimeCountDown] " + gameObject().name() + " target: " + stored);
        }
    }
    UpdateStatus();
}

void UITimeCountDown::OnEnabled()
{
    StartRoutine(CountDown());
}

void UITimeCountDown::OnDisabled()
{
    StopAllRoutines();
}

void UITimeCountDown::SetPointTime(TimePoint value)
{
    // A reached but unclaimed target also blocks a new one. The equality test matters for
    // TimePoint::min() on an unset target, which would otherwise be stored.
    if (value == pointTime || HasTarget())
    {
        return;
    }
    pointTime = value;
    StopAllRoutines();
    // When routines cannot run now, OnEnabled starts the count-down later.
    if (canRunRoutines())
    {
        StartRoutine(CountDown());
    }
    Preferences::SetString(gameObject().name(), DateTimeConverter::ToText(pointTime));
    Preferences::Save();
}

void UITimeCountDown::SetTimeInSeconds(long long seconds)
{
    // Zero or a negative number gives a target that is already reached.
    SetPointTime(DateTimeConverter::Now() + std::chrono::seconds(seconds));
}

void UITimeCountDown::SetTimeInMinutes(long long minutes)
{
    SetPointTime(DateTimeConverter::Now() + std::chrono::minutes(minutes));
}

void UITimeCountDown::SetTimeInHours(long long hours)
{
    SetPointTime(DateTimeConverter::Now() + std::chrono::hours(hours));
}

bool UITimeCountDown::IsTime()
{
    // HasTarget() must be tested too, because the unset value, the minimum time point, also lies
    // before now.
    isTime = HasTarget() && pointTime <= DateTimeConverter::Now();
    return isTime;
}

void UITimeCountDown::ResetTime()
{
    StopAllRoutines();
    pointTime = TimePoint::min();
    UpdateStatus();
}

std::string UITimeCountDown::CountDownStatusOnTime()
{
    const std::string stored = Preferences::GetString(StatusOnTimeKey, "NOW Action!");
    if (!stored.empty() && stored != countDownStatusOnTime)
    {
        countDownStatusOnTime = stored;
    }
    return countDownStatusOnTime;
}

void UITimeCountDown::SetCountDownStatusOnTime(const std::string& value)
{
    countDownStatusOnTime = value;
    Preferences::SetString(StatusOnTimeKey, value);
    Preferences::Save();
}

void UITimeCountDown::UpdateStatus()
{
    status = HasTarget() ? DateTimeConverter::ToCountDown(pointTime) : std::string();
    Text* label = countDownStatus.Get();
    if (!status.empty())
    {
        if (label != nullptr)
        {
            label->text = "-" + status;
        }
        return;
    }
    // An empty status means reached or unset; neither needs further refreshes.
    StopAllRoutines();
    if (HasTarget())
    {
        if (label != nullptr)
        {
            label->text = countDownStatusOnTime;
        }
        OnTime.Raise(pointTime);
        return;
    }
    if (label != nullptr)
    {
        label->text = "--";
        if (hideStatusIfNotTime)
        {
            label->gameObject().SetActive(false);
        }
    }
}

void UITimeCountDown::Claim()
{
    if (IsTime())
    {
        StopAllRoutines();
        // The target is cleared before the event, so a listener of EventIsTime can set the next
        // one at once; SetPointTime would refuse it otherwise.
        pointTime = TimePoint::min();
        UpdateStatus();
        EventIsTime.Invoke();
        return;
    }
    EventIsNotTime.Invoke();
}

Routine UITimeCountDown::CountDown()
{
    if (Text* label = countDownStatus.Get())
    {
        // Shown first, because UpdateStatus may have hidden the label earlier and hides it again
        // if there is still no target.
        label->gameObject().SetActive(true);
    }
    UpdateStatus();
    while (HasTarget() && pointTime > DateTimeConverter::Now())
    {
        UpdateStatus();
        co_await WaitForSeconds(1.0f);
    }
}
