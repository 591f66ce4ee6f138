#pragma once
// A headless engine and a component that writes its hooks into a trace, for
// tests that check what runs when.
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Time.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{

using Trace = std::vector<std::string>;

// Writes "<object name>:<hook>" for every hook; the optional actions run
// after the hook is noted. Copyable, so it can be cloned.
class TraceComponent : public Platform::Component
{
public:
    using Action = std::function<void(TraceComponent&)>;

    explicit TraceComponent(Trace* trace) : trace(trace) {}

    void Note(const std::string& what) { trace->push_back(gameObject().name() + ":" + what); }

    Trace* trace = nullptr;
    bool traceFrames = true;
    Action onCreate;
    Action onStart;
    Action onFrame;
    Action onLateFrame;
    Action onDestroy;

protected:
    void OnCreate() override { Run("OnCreate", onCreate); }
    void OnStart() override { Run("OnStart", onStart); }
    void OnEnabled() override { Note("OnEnabled"); }
    void OnDisabled() override { Note("OnDisabled"); }
    void OnFrame() override { Run(traceFrames ? "OnFrame" : "", onFrame); }
    void OnLateFrame() override { Run(traceFrames ? "OnLateFrame" : "", onLateFrame); }
    void OnAppPause(bool paused) override { Note(paused ? "OnAppPause(true)" : "OnAppPause(false)"); }
    void OnAppQuit() override { Note("OnAppQuit"); }
    void OnDestroy() override { Run("OnDestroy", onDestroy); }

private:
    void Run(const char* hook, const Action& action)
    {
        if (hook[0] != '\0')
        {
            Note(hook);
        }
        if (action)
        {
            action(*this);
        }
    }
};

// A fresh headless engine per test.
class EngineTest : public ::testing::Test
{
protected:
    // Declared before the engine, which writes to it while it shuts down.
    Trace trace;
    Platform::HeadlessBackend* backend = nullptr;
    std::unique_ptr<Platform::Engine> engine = MakeEngine(0);

    std::unique_ptr<Platform::Engine> MakeEngine(std::uint32_t seed)
    {
        auto headless = std::make_unique<Platform::HeadlessBackend>(seed);
        backend = headless.get();
        return std::make_unique<Platform::Engine>(std::move(headless));
    }

    Platform::Scene& scene() { return engine->scene(); }

    TraceComponent& Traced(const std::string& name, Platform::GameObject* parent = nullptr)
    {
        return *scene().CreateObject(name, parent).AddComponent<TraceComponent>(&trace);
    }

    // Runs frames until the given frame number has run.
    void RunUntilFrame(std::int64_t frame)
    {
        while (Platform::Time::frameCount() < frame)
        {
            engine->Step();
        }
    }
};

} // namespace TestSupport
