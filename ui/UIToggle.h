#pragma once
// UIToggle: a settings switch that keeps its state in the preference store.
//
// The wrapped toggle is the one on the same object unless the scene names
// another. With autoSaveLoad the state is read back when the component is
// created (on exactly when the integer stored under the object's name is 1;
// the scene's state when nothing is stored) and every change stores 1 or 0
// there, saves the store at once and shows the localisation key of the new
// state (keyOn or keyOff) on the status label; without autoSaveLoad the
// label shows its key only at start. Every change is logged as the object's
// name + " True" or " False" and sent as the analytics event named after
// the object, with "value_change" = the new state.
//
// instance is the toggle created last in the scene (UIVibrate reads it).
//
// UIVibrate is a toggle whose switching on vibrates the handset once; this
// desktop has no vibrator, so vibrating only counts in vibrations, and
// Vibrate() consults the switch.
#include "foundation/UILocalizedText.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Toggle.h"

#include <functional>
#include <string>

class UIToggle : public Platform::Component
{
public:
    Platform::Handle<Platform::Toggle> toggle;
    Platform::Handle<UILocalizedText> status;
    std::string keyOn = "On";
    std::string keyOff = "Off";
    bool autoSaveLoad = true;

    static Platform::Handle<UIToggle> instance;

    void UpdateStatus();
    // Adds a listener to the wrapped toggle's change event when both exist.
    virtual void OnChangedAction(std::function<void(bool)> action);

    // The wrapped toggle's state (false without one); setting it does
    // nothing without one.
    bool isOn() const;
    void SetIsOn(bool value);
    // The editor reset.
    void Reset() { UpdateStatus(); }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    virtual void OnValueChanged(bool value);
};

class UIVibrate : public UIToggle
{
public:
    // Switching on vibrates once.
    void ToggleVibrate(bool isOn);
    // Vibrates once when the toggle of UIToggle::instance is on; true when
    // it asked for a vibration.
    static bool Vibrate();
    // Vibrations asked for so far: what a test can see of them here.
    static inline int vibrations = 0;

protected:
    void OnStart() override;
};
