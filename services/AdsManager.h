#pragma once
// AdsManager: the one door through which the screens ask for ads. So far it
// holds the ad states and the last reported one, which tells whether an ad
// is on screen.
#include <cstdint>

enum class AdEvent : std::int32_t
{
    Fail = -1,
    Load = 0,
    Offer = 1,
    Show = 2,
    Success = 3,
    Click = 4,
    Close = 5,
    Cancel = 6,
    NotInternet = 7,
    NotAvailable = 8,
    NotTimeToShow = 9,
};

class AdsManager
{
public:
    // The last reported ad status.
    static inline AdEvent currentEvent = AdEvent::Load;

    // An ad is on screen exactly while the last status is Show.
    static bool IsShowing() { return currentEvent == AdEvent::Show; }
};
