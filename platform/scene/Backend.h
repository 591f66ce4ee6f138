#pragma once
// Backend: what the engine needs from the machine it runs on.
//
// The engine asks its backend for the length of each frame and for the
// frame's input, and starts background tasks on the backend's runner
// (platform/core/BackgroundTasks.h) while it runs; the rest of the frame is
// the engine's own (Engine.h).
// HeadlessBackend (platform/headless) serves tests and tools; a desktop
// backend with a window stands behind the same interface. Choose the backend
// where the Engine is made, once, at start-up.
#include "platform/core/BackgroundTasks.h"
#include "platform/scene/Input.h"

#include <cstdint>
#include <vector>

namespace Platform
{

class Backend
{
public:
    virtual ~Backend() = default;

    // Once, when the engine is made (seed the random numbers, open devices).
    virtual void Start() {}
    // Paces the frame about to run and returns its unscaled length in
    // seconds. A pacing backend honours the target frame rate (-1: its
    // default) and the vertical-sync count (0: off). A backend whose runner
    // keeps tasks for the frame clock runs them here, before the frame.
    virtual float BeginFrame(int targetFrameRate, int vSyncCount) = 0;
    // Appends the input events of this frame (frames count from 1).
    virtual void PollInput(std::int64_t frame, std::vector<InputEvent>& events) = 0;
    // After the frame's last phase (a window backend presents here).
    virtual void EndFrame() {}
    // Where background tasks run while this backend's engine runs: by
    // default each on a thread of its own, at once.
    virtual TaskRunner& Tasks() { return BackgroundTasks::Threads(); }
};

} // namespace Platform
