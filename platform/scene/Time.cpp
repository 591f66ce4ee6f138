/*
 * Keeps one process-wide clock that the static getters read and that changes through the setters,
 * Reset and Advance. Advance derives the frame's times from the unscaled step and the stored time
 * scale, so a scale set mid-frame leaves frameTime as it is until the next Advance.
 */
#include "platform/scene/Time.h"

#include <algorithm>

namespace Platform
{

namespace
{

struct Clock
{
    float frameTime = 0.0f;
    float unscaledFrameTime = 0.0f;
    float smoothFrameTime = 0.0f;
    double timeSinceStart = 0.0;
    double unscaledTimeSinceStart = 0.0;
    std::int64_t frameCount = 0;
    float timeScale = 1.0f;
    int targetFrameRate = -1;
    int vSyncCount = 1;
};

Clock clock;

// Weight of the newest frame in the smoothed frame time.
constexpr float kSmoothing = 0.2f;

} // namespace

float Time::frameTime()
{
    return clock.frameTime;
}
float Time::unscaledFrameTime()
{
    return clock.unscaledFrameTime;
}
float Time::smoothFrameTime()
{
    return clock.smoothFrameTime;
}
double Time::timeSinceStart()
{
    return clock.timeSinceStart;
}
double Time::unscaledTimeSinceStart()
{
    return clock.unscaledTimeSinceStart;
}
std::int64_t Time::frameCount()
{
    return clock.frameCount;
}
float Time::timeScale()
{
    return clock.timeScale;
}
void Time::SetTimeScale(float value)
{
    // With 0 as the first argument, std::max also turns a NaN into 0.
    clock.timeScale = std::max(0.0f, value);
}
int Time::targetFrameRate()
{
    return clock.targetFrameRate;
}
void Time::SetTargetFrameRate(int value)
{
    // Stored unclamped, because -1 is a meaningful value here.
    clock.targetFrameRate = value;
}
int Time::vSyncCount()
{
    return clock.vSyncCount;
}
void Time::SetVSyncCount(int value)
{
    clock.vSyncCount = std::max(0, value);
}

void Time::Reset()
{
    // Settings go back too: a time scale or frame rate set before this call is lost.
    clock = Clock{};
}

void Time::Advance(float unscaledSeconds)
{
    // Counted first, so the seeding test below sees 1 in the first frame.
    clock.frameCount += 1;
    clock.unscaledFrameTime = std::max(0.0f, unscaledSeconds);
    // At scale 0 this is 0: timeSinceStart stands still while the unscaled sum and frameCount go
    // on. The smoothed time then decays by a fifth per frame, such as 0.020 to 0.016.
    clock.frameTime = clock.unscaledFrameTime * clock.timeScale;
    clock.timeSinceStart += clock.frameTime;
    clock.unscaledTimeSinceStart += clock.unscaledFrameTime;
    // The first frame seeds the average so it does not ramp up from 0.
    clock.smoothFrameTime =
        clock.frameCount == 1
            ? clock.frameTime
            : clock.smoothFrameTime + (clock.frameTime - clock.smoothFrameTime) * kSmoothing;
}

} // namespace Platform
