#pragma once
// Engine: runs one scene frame by frame on a backend.
//
//   Platform::Engine engine(std::make_unique<Platform::HeadlessBackend>(seed));
//   auto& manager = engine.scene().CreateObject("Manager");
//   manager.AddComponent<MyComponent>();
//   engine.Load();        // scene-load hooks
//   engine.RunFrames(10); // or Step() once per frame
//
// One engine runs at a time: Time, Input, Tweens, the dispatcher and the
// background tasks act on the running engine (Engine::current()); background
// tasks start on its backend's runner (Backend.h). A new engine takes over from one
// still alive, with an error log. Destroying the engine takes the whole
// scene apart, with OnDisabled and OnDestroy for every live component, then
// drops its tweens and routines; the running engine also drops the queued
// actions and resets the clock and the input, which an engine that was taken
// over from leaves to the one running.
#include "platform/scene/Backend.h"
#include "platform/scene/Scene.h"

#include <cstdint>
#include <memory>

namespace Platform
{

class TweenManager;

class Engine
{
public:
    explicit Engine(std::unique_ptr<Backend> backend);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // The running engine, or nullptr.
    static Engine* current();

    Scene& scene() { return *world; }
    Backend& backend() { return *machine; }
    TweenManager& tweens() { return *tweenManager; }

    // Runs the scene-load hooks (see Component.h). Step loads first when
    // this has not been called; a second call does nothing.
    void Load();

    // Runs one frame. Its phases, in this fixed order:
    //  1. Time advances (Time.h): the backend paces the frame, and a
    //     headless backend first runs the background tasks started before.
    //  2. Pending OnStarts: components that came alive since the last
    //     frame, in the order they got OnCreate; one made by an OnStart gets
    //     its OnStart in this same phase.
    //  3. Physics step: trigger contacts between colliders, their exits
    //     and then their enters (platform/physics/Physics.h).
    //  4. Input: the backend's events of this frame reach Input.
    //  5. Every OnFrame, in scene order.
    //  6. Routines waiting for the next frame, for time or for a condition,
    //     in the order they were started.
    //  7. Tweens, in the order they were made.
    //  8. Every OnLateFrame, in scene order.
    //  9. Routines waiting for the end of the frame.
    // 10. The main-thread dispatcher's queued actions.
    // 11. Deferred destruction.
    // Nothing else decides when hooks run. A component, routine or tween
    // that comes alive during a frame takes part from the next frame on (a
    // wait or tween of d seconds started in frame n ends in frame n + d x 60
    // at 1/60 s); a new component's OnStart is the exception, above.
    void Step();
    // Runs n frames, stopping early once Quit has been called.
    void RunFrames(int count);

    // Application pause and resume: OnAppPause(paused) to every live
    // component on an active object (enabled or not, see Component.h), in
    // scene order. Setting the state it already has does nothing.
    // Frames keep running while paused as far as the engine goes: a backend
    // that stands for a machine stops them (the desktop window while it is
    // minimised, DesktopBackend.h); the rest is the game's call.
    void SetPaused(bool paused);
    bool paused() const { return isPaused; }
    // OnAppQuit to the same components in scene order, once; then
    // quitRequested() is true and frames no longer run.
    void Quit();
    bool quitRequested() const { return hasQuit; }

private:
    std::unique_ptr<Backend> machine;
    std::unique_ptr<Scene> world;
    std::unique_ptr<TweenManager> tweenManager;
    bool isPaused = false;
    bool hasQuit = false;
};

} // namespace Platform
