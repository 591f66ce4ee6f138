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
