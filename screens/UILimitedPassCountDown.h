#pragma once
// UILimitedPassCountDown: the time left on the player's limited pass, and
// the way to get one.
//
// The time lives in the profile (UserData::limitedPassTimeCountDown, saved
// with it); without a profile it reads 0 and writes are dropped. While the
// widget is shown a routine counts it down by one every second, and the
// time it spent hidden is taken off at once when it is shown again (the
// first activation counts from the widget's creation). The time is read on
// DateTimeConverter's clock.
//
// The status reads the time left as hours ":" minutes ":" seconds, each at
// least two digits, hours counted whole past 23 (100 000 s is "27:46:40");
// with no time left (0 or less) it reads countDownStatusEndTime. It is drawn
// when the count-down starts and after every tick.
//
// A tap on the button raises onClickIsLimited while the pass runs, else
// onClickIsNotLimited (each only when bound), then logs
// "UILimitedPassCountDown Click". AddMinutes (bound in the scene) replaces
// the time left and restarts the count-down, so the new time shows and
// counts at once.
#include "data/DateTimeConverter.h"
#include "platform/core/Event.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "ui/UIAnimation.h"

#include <functional>
#include <string>

class UILimitedPassCountDown : public Platform::Component
{
public:
    using TimePoint = DateTimeConverter::TimePoint;

    static constexpr const char* TitleText = "LIMITED PASS";

    Platform::Handle<Platform::Text> title;
    Platform::Handle<Platform::Text> countDownStatus;
    std::string countDownStatusEndTime = "GET NOW!";
    Platform::Handle<UIAnimation> amin;
    // Optional.
    Platform::Handle<Platform::Button> button;
    Platform::SceneEvent<> onClickIsLimited;
    Platform::SceneEvent<> onClickIsNotLimited;
    // The last deactivation; the construction at first.
    TimePoint lastDisable = DateTimeConverter::Now();

    // The one widget, stored when it is created.
    static inline UILimitedPassCountDown* instance = nullptr;

    // The profile's time left, seconds (0 without a profile).
    static double LimitedPassTime();
    static void SetLimitedPassTime(double seconds);
    static bool IsLimitedPass() { return LimitedPassTime() > 0.0; }

    // Play the instance's panel; nothing without instance or panel.
    static void Show(std::function<void()> onStart, std::function<void()> onShowComplete);
    static void Hide();
    // Sets the title text when there is one.
    static void SetTitle(const std::string& text);
    // The instance's tap events; nullptr without an instance.
    static Platform::SceneEvent<>* OnClickIsLimited();
    static Platform::SceneEvent<>* OnClickIsNotLimited();

    // The status text for a time left (see above).
    static std::string StatusText(double seconds, const std::string& endText);

    void UpdateStatus();
    // The count-down: draws the status, then takes one second off the time
    // left each second while some is left.
    Platform::Routine RedueTime();
    // The time left := minutes x 60 (it replaces what was left).
    void AddMinutes(int minutes);

protected:
    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroy() override;
    void RemapReferences(const Platform::ReferenceMap& map) override;

private:
    void Click();
};
