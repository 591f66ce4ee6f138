/*
 * Measures frames from start to start: after a first call that only sets the start, Pace waits out
 * the rest of the period when vertical sync is off, then moves the start on.
 */
#include "platform/desktop/FramePacer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Platform
{

FramePacer::FramePacer()
    : FramePacer(
          []
          {
              using namespace std::chrono;
              return duration<double>(steady_clock::now().time_since_epoch()).count();
          },
          [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); })
{
}

FramePacer::FramePacer(Clock clock, Wait waitFor) : now(std::move(clock)), wait(std::move(waitFor))
{
}

float FramePacer::Pace(int targetFrameRate, int vSyncCount)
{
    const double period = 1.0 / (targetFrameRate > 0 ? targetFrameRate : kDefaultFrameRate);
    if (!started)
    {
        started = true;
        frameStart = now();
        return static_cast<float>(period);
    }
    double current = now();
    if (vSyncCount <= 0 && current - frameStart < period)
    {
        // At 60 frames a second, a call 10 ms after the last start waits about 6.7 ms; a sleep can
        // overrun, so the clock is read again.
        wait(period - (current - frameStart));
        current = now();
    }
    const double length = current - frameStart;
    frameStart = current;
    return std::clamp(static_cast<float>(length), 0.0f, kMaxFrameTime);
}

} // namespace Platform
