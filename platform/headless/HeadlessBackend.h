#pragma once
// HeadlessBackend: a machine with no window, no clock and no devices, for
// tests and tools.
//
// Every frame lasts exactly 1/60 s (the float 0.016666668f), whatever the
// target frame rate, and frames run as fast as they are stepped. Input comes
// from a script of events keyed by frame number (frames count from 1). At
// start the backend seeds Random with its seed.
//
// The script also sends the application to the background and back, as a
// phone's home button or a minimised window does: in that frame's input
// phase, before its input events, the engine is paused or resumed
// (Engine::SetPaused) and the sound output with it (Audio::SetPaused).
// Frames still run as the test steps them.
//
// Background tasks (platform/core/BackgroundTasks.h) wait for the frame
// clock: every task started before a frame begins, during the previous frame
// or between frames, runs to its end on the main thread, in start order, as
// the frame begins. A task started in frame n is done in frame n + 1, so
// loads, decodes and transfers take the same frames on any machine, and one
// seed and one script always give the same run. The frame waits for its
// tasks however long they take: a transfer that stalls holds it until the
// HTTP client's own time-outs end the transfer, so the loaders' stall timers,
// which count frame time, never fire here. Tests of transfers in real
// time (stall timers, trickling downloads) ask for HeadlessTasks::OnThreads:
// tasks then run at once on threads, as on the desktop, and the run is no
// longer the same from one machine to the next.
#include "platform/scene/Backend.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Platform
{

enum class HeadlessTasks
{
    // Run as each frame begins (the default).
    BetweenFrames,
    // Run at once, each on a thread of its own.
    OnThreads,
};

class HeadlessBackend : public Backend
{
public:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    explicit HeadlessBackend(std::uint32_t seed = 0, HeadlessTasks tasks = HeadlessTasks::BetweenFrames)
        : randomSeed(seed), taskMode(tasks)
    {
    }

    // Scripts an event for a frame; events of one frame arrive in the order
    // they were scripted.
    void AddInput(std::int64_t frame, InputEvent event);
    void AddPointerDown(std::int64_t frame, Vector3 position, int pointerId = 0);
    void AddPointerDrag(std::int64_t frame, Vector3 position, int pointerId = 0);
    void AddPointerUp(std::int64_t frame, Vector3 position, int pointerId = 0);
    void AddBackKey(std::int64_t frame);
    // The application leaves for the background (paused true) or returns.
    void AddAppPause(std::int64_t frame, bool paused);

    std::uint32_t seed() const { return randomSeed; }

    void Start() override;
    float BeginFrame(int targetFrameRate, int vSyncCount) override;
    void PollInput(std::int64_t frame, std::vector<InputEvent>& events) override;
    TaskRunner& Tasks() override;

private:
    std::uint32_t randomSeed = 0;
    HeadlessTasks taskMode = HeadlessTasks::BetweenFrames;
    FrameTaskRunner frameTasks;
    std::map<std::int64_t, std::vector<InputEvent>> script;
    std::map<std::int64_t, std::vector<bool>> pauses;
};

} // namespace Platform
