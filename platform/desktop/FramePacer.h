#pragma once
// FramePacer: the length of each real frame, with the frame rate held.
//
// Without vertical sync (vSyncCount 0) the pacer waits until a frame has
// lasted 1 / targetFrameRate seconds (targetFrameRate -1 or 0: the default
// 60 frames a second); with vertical sync the wait is the display's, when the
// frame is presented, and the pacer only measures. A frame's length is the
// time since the previous frame began, capped at kMaxFrameTime, so a stall
// (the window dragged, the machine asleep) does not throw the game's clocks
// forward in one step. The first frame lasts one target frame.
//
// The clock and the wait are constructor arguments, so tests run on a
// clock of their own.
#include <functional>

namespace Platform
{

class FramePacer
{
public:
    static constexpr int kDefaultFrameRate = 60;
    static constexpr float kMaxFrameTime = 1.0f / 3.0f;

    // Seconds on a steady clock, and a wait of some seconds.
    using Clock = std::function<double()>;
    using Wait = std::function<void(double)>;

    // The steady clock and a sleeping wait.
    FramePacer();
    FramePacer(Clock clock, Wait wait);

    // Waits out the frame about to begin and returns the length of the one
    // that ended.
    float Pace(int targetFrameRate, int vSyncCount);

    // The next frame is a first one again: after a time with no frames (the
    // window minimised) the game goes on by one target frame.
    void Restart() { started = false; }

private:
    Clock now;
    Wait wait;
    double frameStart = 0.0;
    bool started = false;
};

} // namespace Platform
