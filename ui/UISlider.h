#pragma once
// UISlider: a settings slider whose raw value maps to a shown (scaled) value
// by scaleValue. Only the value, its scale and the change event exist so
// far; the label and keeping the value in the preferences come with the
// settings screen.
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

class UISlider : public Platform::Component
{
public:
    // The factor between the slider's value and the scaled value.
    float scaleValue = 1.0f;

    float value() const { return raw; }
    // Raises onValueChanged with the raw value when it changes.
    void SetValue(float value);
    float ScaledValue() const { return raw * scaleValue; }
    // Shows a scaled value without raising the change event.
    void ShowScaledValue(float scaled);

    Platform::Event<float> onValueChanged;

private:
    float raw = 0.0f;
};
