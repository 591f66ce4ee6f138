/*
 * Keeps one switch state, stored before the event so that listeners reading isOn() see the new
 * value.
 */
#include "ui/UIToggle.h"

void UIToggle::SetIsOn(bool value)
{
    if (value == on)
    {
        return;
    }
    on = value;
    onValueChanged.Raise(value);
}

void UIToggle::OnCreate()
{
    instance = this;
}

void UIToggle::OnDestroy()
{
    if (instance == this)
    {
        instance = nullptr;
    }
}
