#pragma once
// The game's local clock (DateTimeConverter::Now) made to follow the frame
// clock from the moment of the call, for a headless run: start-up's splash
// wait and every "now" of the game data then fall on the same frame on any
// machine, busy or not. A window keeps the wall clock.
#include "data/DateTimeConverter.h"
#include "platform/scene/Time.h"

#include <chrono>

inline void LocalClockFollowsFrames()
{
    const DateTimeConverter::TimePoint started = DateTimeConverter::Now();
    DateTimeConverter::clock = [started]
    {
        return started + std::chrono::duration_cast<DateTimeConverter::TimePoint::duration>(
                             std::chrono::duration<double>(Platform::Time::unscaledTimeSinceStart()));
    };
}
