#pragma once
// UISlider: a settings slider that keeps its value in the preference store.
//
// The wrapped slider is the one on the same object unless the scene names
// another. With autoSaveLoad the value is read back from the preference
// store under the object's name when the component is created and written
// (and the store saved at once) on every change; every change is also sent
// as the analytics event named after the object, with "value_change" = the
// value in the form "0.0". The label shows value x scaleValue in valueFormat
// followed by valueName, upper-cased when toUpper.
//
// Formats are numeric patterns: "0" is a digit always shown, "#" a digit
// shown when it counts, "." the decimal point ("#0.0": at least one whole
// digit and exactly one decimal, rounded half away from zero); an empty
// format shows the number in its shortest form.
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"

#include <functional>
#include <string>
#include <string_view>

class UISlider : public Platform::Component
{
public:
    float scaleValue = 1.0f;
    Platform::Handle<Platform::Text> valueText;
    std::string valueFormat = "#0.0";
    std::string valueName;
    bool toUpper = true;
    bool autoUpdateStatus = true;
    bool autoSaveLoad = true;
    Platform::Handle<Platform::Slider> slider;

    // The label from the current value (nothing without a label).
    void UpdateStatus();
    // Adds a listener to the wrapped slider's change event (nothing
    // without one).
    void OnChangedAction(std::function<void(float)> action);
    // At quality level 0 or below: set at once; otherwise the value tweens
    // there in quality level x timeAnimation seconds. The label follows.
    void SetValueAnimation(float nextValue, float timeAnimation);

    // The wrapped slider's properties (0 / nothing without one).
    float value() const;
    void SetValue(float value);
    float MaxValue() const;
    float MinValue() const;
    bool WholeNumbers() const;
    // value x scaleValue; setting it sets value = given / scaleValue.
    float ScaledValue() const { return value() * scaleValue; }
    void SetScaledValue(float scaled);
    // Shows a scaled value on the slider without raising its change event.
    void ShowScaledValue(float scaled);
    // The label shows a text of the caller's (upper-cased when toUpper).
    void SetStringValue(std::string_view text);
    // The editor reset: takes the slider of the own object.
    void Reset();

    // value in a numeric format as described above.
    static std::string FormatNumber(double value, std::string_view format);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnValueChanged(float value);

private:
    // Divides by scaleValue, or keeps the value when it is 0.
    float Unscaled(float scaled) const;
};
