#pragma once
// UILoadGame: the loading overlay shown while a song is prepared. Its
// progress value currentProcess is also the gate that the stage preparation
// and the screen flow wait on: every frame they spend waiting pushes it up by
// 0.025 (a step-wise advance), and they move on only when their work is done
// and the value has reached their threshold, so a load lasts a minimum number
// of frames however fast the song loads.
//
// The arithmetic is single precision: from 0, thresholds 0.05, 0.7, 0.8 and
// 1.0 are reached after 2, 29, 33 and 41 step-wise advances (40 advances sum
// to 0.9999996). Absolute progress of a sub-task, Process(p, max), puts
// p x max on top of the value of the last step-wise advance.
//
// Every operation is static and works on the live overlay; the two values
// live for the process, so Process works without an overlay and only the
// drawing is skipped. Every view element is optional.
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Graphic.h"
#include "ui/UIAnimation.h"
#include "ui/UISlider.h"

#include <functional>
#include <string>

class UILoadGame : public Platform::Component
{
public:
    using Action = std::function<void()>;

    // The text shown when a step gives no status.
    static constexpr const char* DefaultStatus = "Processing... please wait!";

    // The view.
    Platform::Handle<Platform::Text> statusLabel;
    Platform::Handle<Platform::Text> percentLabel;
    // The image whose fill amount shows the progress.
    Platform::Handle<Platform::Image> imageTimer;
    Platform::Handle<UISlider> processSlider;
    // The overlay's show and hide; without one they take effect at once.
    Platform::Handle<UIAnimation> anim;

    // The live overlay, stored when it is created.
    static UILoadGame* instance;
    // The displayed progress and the gate value; 1 is complete.
    static float currentProcess;
    // The value of the last step-wise advance: the base of absolute progress.
    static float lastFillAmount;

    // process -1: a step-wise advance of 0.025 (maxProcess is ignored);
    // otherwise currentProcess := process x maxProcess + lastFillAmount.
    // Then redraws: a negative value draws nothing; the percent label shows
    // the whole percent while it is below 100 and keeps its last text from
    // then on; an empty status shows DefaultStatus.
    static void Process(float process, float maxProcess, const std::string& status);
    // show: the overlay scales up to 1 in 0.25 s, the load starts from 0
    // (ResetView) and the overlay shows, then actionOnDone. Otherwise it
    // hides, then actionOnDone.
    static void Init(bool show, Action actionOnDone = nullptr);
    // currentProcess := 0, fill 0, percent "0", status empty, slider 0;
    // lastFillAmount is left as it is.
    static void ResetView();
    // A routine, resumed once per frame, that lowers the bar by 10 % of its
    // value each frame (at least 0.01); a step that falls below 0 shows "!?".
    // Once the value is 0 or less it shows status (also when empty) and, with
    // autoHide, hides the overlay and then calls actionOnDone; without
    // autoHide actionOnDone is never called.
    static Platform::Routine DoRollBack(Action actionOnDone, bool autoHide, std::string status);
    static void Hide();
    // The panel's status (IsShow or IsHide after Init without a panel);
    // IsHide without an overlay.
    static UIAnimStatus Status();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Draw(float value, const std::string& percent, const std::string* status);

    UIAnimStatus status = UIAnimStatus::IsHide;
};
