#include "platform/scene/Engine.h"

#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Input.h"
#include "platform/scene/MainThreadDispatcher.h"
#include "platform/scene/Time.h"
#include "platform/tween/TweenManager.h"

namespace Platform
{

namespace
{

Engine* runningEngine = nullptr;

} // namespace

Engine::Engine(std::unique_ptr<Backend> backend)
    : machine(std::move(backend)), world(std::make_unique<Scene>()),
      tweenManager(std::make_unique<TweenManager>())
{
    if (runningEngine != nullptr)
    {
        Log::Error("Engine: another engine is still running; the new one takes over");
    }
    runningEngine = this;
    Time::Reset();
    Input::Reset();
    TweenManager::SetCurrent(tweenManager.get());
    BackgroundTasks::SetRunner(&machine->Tasks());
    machine->Start();
}

Engine::~Engine()
{
    world->DestroyEverything();
    tweenManager->KillAll(false);
    world.reset();
    if (TweenManager::current() == tweenManager.get())
    {
        TweenManager::SetCurrent(nullptr);
    }
    // The clock, the input and the dispatcher belong to the running engine;
    // one that another has taken over from leaves them alone.
    if (runningEngine == this)
    {
        runningEngine = nullptr;
        MainThreadDispatcher::Clear();
        Input::Reset();
        Time::Reset();
        // Tasks still held elsewhere run when waited for, or when the
        // backend's runner goes with the backend.
        BackgroundTasks::SetRunner(nullptr);
    }
}

Engine* Engine::current()
{
    return runningEngine;
}

void Engine::Load()
{
    world->Load();
}

void Engine::Step()
{
    if (hasQuit)
    {
        return;
    }
    Load();
    // The phases in the order stated at Step in Engine.h.
    Time::Advance(machine->BeginFrame(Time::targetFrameRate(), Time::vSyncCount()));
    const std::int64_t frame = Time::frameCount();

    world->RunPendingStarts();

    Physics::Step(*world);

    std::vector<InputEvent> events;
    machine->PollInput(frame, events);
    Input::Deliver(std::move(events));

    world->RunFrameHooks();
    world->routines().RunFramePhase(frame, Time::frameTime(), Time::unscaledFrameTime());
    tweenManager->Step(frame, Time::frameTime(), Time::unscaledFrameTime());
    world->RunLateFrameHooks();
    world->routines().RunEndOfFramePhase(frame);
    MainThreadDispatcher::RunPending();
    world->RunDeferredDestruction();

    machine->EndFrame();
}

void Engine::RunFrames(int count)
{
    for (int i = 0; i < count && !hasQuit; ++i)
    {
        Step();
    }
}

void Engine::SetPaused(bool paused)
{
    if (paused == isPaused)
    {
        return;
    }
    isPaused = paused;
    world->DeliverAppPause(paused);
}

void Engine::Quit()
{
    if (hasQuit)
    {
        return;
    }
    world->DeliverAppQuit();
    hasQuit = true;
}

} // namespace Platform
