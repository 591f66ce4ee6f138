#pragma once
// Time: the clock of the running engine, read and set through static calls.
//
// Each frame begins by advancing the clock (the first phase, see Engine.h):
// the backend gives the unscaled frame time (the headless backend always
// 1/60 s, the float 0.016666668f), the frame time is that times the time
// scale, and the sums since start grow by each. Before the first frame both
// frame times are 0. A time-scale change takes effect from the next frame.
//
// Timed waits and tweens add up frame times and end in the first frame in
// which the sum reaches the wanted duration; Time::Reached makes that test
// forgiving by 10 microseconds, so float rounding of sums such as
// 3 x 0.016666668f never costs an extra frame (0.05 s is 3 frames, 1 s is
// 60 frames at 1/60 s).
//
// The target frame rate and the vertical-sync count are settings that a
// pacing backend honours; the headless backend ignores them.
#include <cstdint>

namespace Platform
{

class Time
{
public:
    // Scaled frame time of the current frame, seconds.
    static float frameTime();
    // Frame time before the time scale.
    static float unscaledFrameTime();
    // The frame time smoothed over recent frames.
    static float smoothFrameTime();
    // Sums of the frame times since the engine started, seconds.
    static double timeSinceStart();
    static double unscaledTimeSinceStart();
    // Frames begun since the engine started (0 during the load).
    static std::int64_t frameCount();

    // The factor from unscaled to scaled frame time; 1 by default. Negative
    // values are taken as 0.
    static float timeScale();
    static void SetTimeScale(float value);

    // -1 means the backend's default.
    static int targetFrameRate();
    static void SetTargetFrameRate(int value);
    // 0: no vertical sync; n: present every n-th display refresh.
    static int vSyncCount();
    static void SetVSyncCount(int value);

    // True when an accumulated time has reached a duration (see above).
    static bool Reached(double accumulated, double duration) { return accumulated + 1e-5 >= duration; }

private:
    friend class Engine;
    // Back to the start-up values (a new engine).
    static void Reset();
    // The first phase of a frame.
    static void Advance(float unscaledSeconds);
};

} // namespace Platform
