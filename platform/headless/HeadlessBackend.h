#pragma once
// HeadlessBackend: a machine with no window, no clock and no devices, for
// tests and tools.
//
// Every frame lasts exactly 1/60 s (the float 0.016666668f), whatever the
// target frame rate, and frames run as fast as they are stepped. Input comes
// from a script of events keyed by frame number (frames count from 1). At
// start the backend seeds Random with its seed, so one seed and one script
// always give the same run.
#include "platform/scene/Backend.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Platform
{

class HeadlessBackend : public Backend
{
public:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    explicit HeadlessBackend(std::uint32_t seed = 0) : randomSeed(seed) {}

    // Scripts an event for a frame; events of one frame arrive in the order
    // they were scripted.
    void AddInput(std::int64_t frame, InputEvent event);
    void AddPointerDown(std::int64_t frame, Vector3 position, int pointerId = 0);
    void AddPointerDrag(std::int64_t frame, Vector3 position, int pointerId = 0);
    void AddPointerUp(std::int64_t frame, Vector3 position, int pointerId = 0);
    void AddBackKey(std::int64_t frame);

    std::uint32_t seed() const { return randomSeed; }

    void Start() override;
    float BeginFrame(int targetFrameRate, int vSyncCount) override;
    void PollInput(std::int64_t frame, std::vector<InputEvent>& events) override;

private:
    std::uint32_t randomSeed = 0;
    std::map<std::int64_t, std::vector<InputEvent>> script;
};

} // namespace Platform
