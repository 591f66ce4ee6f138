#pragma once
// UIVibrate: the settings toggle of vibration. Until the device's vibrator
// is bound, a vibration only counts in vibrations.
#include "ui/UIToggle.h"

class UIVibrate : public UIToggle
{
public:
    // Vibrates the handset once when the toggle created last is on.
    static void Vibrate();

    // Vibrations made so far.
    static inline int vibrations = 0;
};
