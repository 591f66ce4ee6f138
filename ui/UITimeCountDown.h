#pragma once
// UITimeCountDown: a label that counts down to a stored date and time.
//
// The target (pointTime) is unset (the minimum time point), counting (in the
// future) or reached (past). It is stored as text under the object's name
// (DateTimeConverter's form) with an immediate save whenever a new target is
// accepted, and read back when the component is created; a text that does
// not read back leaves the target unset. A target is accepted only while
// none is set and only when it differs; ResetTime and a claim clear it in
// memory only (the stored text brings it back on the next start).
//
// The label shows "-" + the time left ("mm:ss", or "hh:mm:ss" with hours),
// then countDownStatusOnTime ("NOW Action!") once reached, raising OnTime
// at each such status update, or "--" without a target (the label's object
// hidden when hideStatusIfNotTime). While enabled a routine refreshes the
// label every second (scaled time) until the target passes.
//
// The button claims a reached target (clears it, shows "--", raises
// EventIsTime); pressed before, it raises EventIsNotTime.
#include "data/DateTimeConverter.h"
#include "platform/core/Event.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

#include <string>

class UITimeCountDown : public Platform::Component
{
public:
    using TimePoint = DateTimeConverter::TimePoint;

    static constexpr const char* StatusOnTimeKey = "countDownStatusOnTime";

    Platform::Handle<Platform::Text> countDownStatus;
    std::string countDownStatusOnTime = "NOW Action!";
    bool hideStatusIfNotTime = true;
    Platform::Handle<Platform::Button> button;
    Platform::SceneEvent<> EventIsNotTime;
    Platform::SceneEvent<> EventIsTime;
    TimePoint pointTime = TimePoint::min();
    bool isTime = false;
    std::string status;

    // Raised with the target when the label finds it reached; logs
    // "NOW is the time! Do something!" by default.
    Platform::Event<TimePoint> OnTime;

    UITimeCountDown();
    UITimeCountDown(const UITimeCountDown& other);

    TimePoint PointTime() const { return pointTime; }
    void SetPointTime(TimePoint value);
    void SetTimeInSeconds(long long seconds);
    void SetTimeInMinutes(long long minutes);
    void SetTimeInHours(long long hours);
    bool HasTarget() const { return pointTime != TimePoint::min(); }
    bool IsTime();
    void ResetTime();
    std::string CountDownStatusOnTime();
    void SetCountDownStatusOnTime(const std::string& value);

    void UpdateStatus();
    // The button's action.
    void Claim();

protected:
    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    Platform::Routine CountDown();
};
