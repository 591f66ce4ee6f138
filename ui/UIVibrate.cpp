/*
 * Counts a vibration only while the UIToggle in the shared instance exists and is on.
 */
#include "ui/UIVibrate.h"

void UIVibrate::Vibrate()
{
    if (instance != nullptr && instance->isOn())
    {
        ++vibrations;
    }
}
