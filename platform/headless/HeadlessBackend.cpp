/*
 * Stands in for a real window and its input by playing back a script. Input events and pauses are
 * filed under a frame number beforehand, and PollInput hands out those of the frame it is asked
 * for. Time does not depend on a clock: BeginFrame runs the queued tasks and reports a fixed frame
 * length.
 */
#include "platform/headless/HeadlessBackend.h"

#include "platform/audio/AudioDevice.h"
#include "platform/math/Random.h"
#include "platform/scene/Engine.h"

namespace Platform
{

void HeadlessBackend::AddInput(std::int64_t frame, InputEvent event)
{
    // The first event of a frame creates its list; later ones follow in the order added.
    script[frame].push_back(event);
}

void HeadlessBackend::AddPointerDown(std::int64_t frame, Vector3 position, int pointerId)
{
    AddInput(frame, {InputKind::PointerDown, position, pointerId});
}

void HeadlessBackend::AddPointerDrag(std::int64_t frame, Vector3 position, int pointerId)
{
    AddInput(frame, {InputKind::PointerDrag, position, pointerId});
}

void HeadlessBackend::AddPointerUp(std::int64_t frame, Vector3 position, int pointerId)
{
    AddInput(frame, {InputKind::PointerUp, position, pointerId});
}

void HeadlessBackend::AddBackKey(std::int64_t frame)
{
    AddInput(frame, {InputKind::BackKey, Vector3::Zero(), 0});
}

void HeadlessBackend::AddAppPause(std::int64_t frame, bool paused)
{
    pauses[frame].push_back(paused);
}

void HeadlessBackend::Start()
{
    // The same seed gives the same random sequence on each run.
    Random::InitState(randomSeed);
}

float HeadlessBackend::BeginFrame(int targetFrameRate, int vSyncCount)
{
    // No pacing: a headless frame always lasts one sixtieth of a second, and
    // the background work started before it is done when it begins.
    (void)targetFrameRate;
    (void)vSyncCount;
    frameTasks.RunAll();
    return kFrameTime;
}

void HeadlessBackend::PollInput(std::int64_t frame, std::vector<InputEvent>& events)
{
    // Looked up without removal, so polling a frame again repeats its pauses and events.
    const auto paused = pauses.find(frame);
    if (paused != pauses.end())
    {
        for (const bool value : paused->second)
        {
            // Without a current engine the audio is still paused or resumed.
            if (Engine* engine = Engine::current())
            {
                engine->SetPaused(value);
            }
            Audio::SetPaused(value);
        }
    }
    const auto found = script.find(frame);
    if (found != script.end())
    {
        // Appended, so events already in the list stay in front.
        events.insert(events.end(), found->second.begin(), found->second.end());
    }
}

TaskRunner& HeadlessBackend::Tasks()
{
    if (taskMode == HeadlessTasks::OnThreads)
    {
        return BackgroundTasks::Threads();
    }
    return frameTasks;
}

} // namespace Platform
