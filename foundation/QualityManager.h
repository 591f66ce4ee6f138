#pragma once
// The graphics quality level that effects read to decide how much to do.
// Only the level and its change event live here so far; choosing it at
// start-up, the resolution scale and the settings slider come later.
#include "platform/core/Event.h"

class QualityManager
{
public:
    enum class Quality : int
    {
        Unknown = -1,
        Low = 0,
        Normal = 1,
        High = 2,
        Ultra = 3,
    };

    // Raised with the new level whenever it changes.
    static Platform::Event<Quality> OnQualityChanged;

    // Unknown until a level is set.
    static Quality GetQuality();
    // Nothing when unchanged; otherwise stores it and raises OnQualityChanged.
    static void SetQuality(Quality level);

private:
    static Quality quality;
};
