#include "ui/UISlider.h"

void UISlider::SetValue(float value)
{
    if (value == raw)
    {
        return;
    }
    raw = value;
    onValueChanged.Raise(value);
}

void UISlider::ShowScaledValue(float scaled)
{
    raw = scaleValue != 0.0f ? scaled / scaleValue : scaled;
}
