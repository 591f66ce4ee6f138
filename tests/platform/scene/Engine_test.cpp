/*
 * Steps a headless engine frame by frame and compares what it did with exact expected lists and
 * clock values. In the fixture tests, traced components, input callbacks, tweens, routines and
 * queued actions all append to one shared trace, which is cleared between steps so that each
 * comparison covers one stretch of the run. The plain tests build their own Engine, since they
 * need a chosen seed, a scripted backend or two engines at once. Time, Input, Tweens and
 * MainThreadDispatcher are reached through static calls, so several tests check what they hold
 * after an engine is replaced or destroyed.
 */
#include "platform/math/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Input.h"
#include "platform/scene/MainThreadDispatcher.h"
#include "platform/tween/Tween.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneTrace.h"

#include <gtest/gtest.h>

using namespace Platform;
using TestSupport::EngineTest;
using TestSupport::Trace;
using TestSupport::TraceComponent;

using FrameLoop = EngineTest;

namespace
{

// Writes two entries per frame, one at each await. It waits before the first note, so starting it
// from OnStart adds nothing to the load trace. The loop has no exit of its own.
Routine NoteEachPhase(TraceComponent* host)
{
    for (;;)
    {
        co_await NextFrame();
        host->Note("routine");
        co_await EndOfFrame();
        host->Note("end-of-frame routine");
    }
}

} // namespace

TEST_F(FrameLoop, FrameRunsItsPhasesInOrder)
{
    TraceComponent& a = Traced("A");
    // B sits under A, so the expected lists also show that a parent's hooks run before its
    // child's.
    Traced("B", &a.gameObject());
    // The id is kept because the callback captures this fixture while OnPointer is static: it has
    // to be removed before the fixture goes.
    const EventId pointer = Input::OnPointer.Add([this](const InputEvent&) { trace.push_back("input"); });
    // Scripted for frame 1, which is why "input" opens the first frame's trace and is missing from
    // the later ones.
    backend->AddPointerDown(1, {1.0f, 2.0f, 0.0f});

    a.onStart = [](TraceComponent& self)
    {
        self.StartRoutine(NoteEachPhase(&self));
        // With no delay the call fires in the tween phase of the first frame, after the routines
        // and before OnLateFrame, and does not repeat.
        Tweens::DelayedCall(0.0f, [&self] { self.Note("tween"); });
    };
    a.onFrame = [this](TraceComponent& self)
    {
        if (Time::frameCount() == 1)
        {
            // Queued from OnFrame, yet run in the same frame, because the queue is emptied after
            // the end-of-frame routines.
            MainThreadDispatcher::Enqueue([&self] { self.Note("dispatcher"); });
        }
        if (Time::frameCount() == 2)
        {
            // B comes after A in scene order, so destroying it from A's OnFrame already costs it
            // this frame's OnFrame.
            scene().Destroy(*scene().Find("B"));
            Traced("C");
        }
    };

    // Each object gets OnCreate and OnEnabled together, parent first. OnStart follows once the
    // whole scene has had both.
    engine->Load();
    EXPECT_EQ(trace,
              (Trace{"A:OnCreate", "A:OnEnabled", "B:OnCreate", "B:OnEnabled", "A:OnStart", "B:OnStart"}));

    trace.clear();
    engine->Step();
    EXPECT_EQ(trace, (Trace{"input", "A:OnFrame", "B:OnFrame", "A:routine", "A:tween", "A:OnLateFrame",
                            "B:OnLateFrame", "A:end-of-frame routine", "A:dispatcher"}));

    // A destroyed object gets no more frame hooks and goes at the end of the
    // frame; an object made at run time comes alive inside the call.
    trace.clear();
    engine->Step();
    EXPECT_EQ(trace, (Trace{"A:OnFrame", "C:OnCreate", "C:OnEnabled", "A:routine", "A:OnLateFrame",
                            "A:end-of-frame routine", "B:OnDisabled", "B:OnDestroy"}));

    // The new object's OnStart comes before its first OnFrame.
    trace.clear();
    engine->Step();
    EXPECT_EQ(trace, (Trace{"C:OnStart", "A:OnFrame", "C:OnFrame", "A:routine", "A:OnLateFrame",
                            "C:OnLateFrame", "A:end-of-frame routine"}));
    Input::OnPointer.Remove(pointer);
}

TEST_F(FrameLoop, PauseAndQuitReachEveryActiveComponent)
{
    Traced("A");
    // Inactive before the load, so it must be absent from the pause and quit notices below.
    Traced("Hidden").gameObject().SetActive(false);
    Traced("B");
    engine->Load();
    trace.clear();

    engine->SetPaused(true);
    // Repeating the current state sends nothing: two calls with true give one notice per
    // component, and the second Quit adds none either.
    engine->SetPaused(true);
    engine->SetPaused(false);
    engine->Quit();
    engine->Quit();
    EXPECT_EQ(trace, (Trace{"A:OnAppPause(true)", "B:OnAppPause(true)", "A:OnAppPause(false)",
                            "B:OnAppPause(false)", "A:OnAppQuit", "B:OnAppQuit"}));

    // After quitting no frame runs.
    trace.clear();
    // Load has run no frame, so a count still at 0 shows that none of the three requested frames
    // ran.
    engine->RunFrames(3);
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(Time::frameCount(), 0);
}

TEST_F(FrameLoop, ShutdownDestroysTheLiveScene)
{
    Traced("A");
    Traced("Later").gameObject().SetActive(false);
    engine->RunFrames(1);
    trace.clear();
    // Destroying the engine tears the scene down with the normal hooks. They write to the
    // fixture's trace, which outlives the engine.
    engine.reset();
    // Never-created components get no OnDestroy.
    EXPECT_EQ(trace, (Trace{"A:OnDisabled", "A:OnDestroy"}));
}

TEST_F(FrameLoop, HeadlessClockAdvancesByOneSixtiethScaledByTimeScale)
{
    engine->Load();
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::frameTime(), 0.0f);

    engine->Step();
    // Compared exactly, since the headless clock gives a fixed step instead of measuring time.
    EXPECT_EQ(Time::unscaledFrameTime(), 0.016666668f);
    EXPECT_EQ(Time::frameTime(), 0.016666668f);
    EXPECT_FLOAT_EQ(Time::smoothFrameTime(), 0.016666668f);

    // A new scale applies from the next frame on.
    Time::SetTimeScale(0.5f);
    EXPECT_EQ(Time::frameTime(), 0.016666668f);
    engine->Step();
    EXPECT_EQ(Time::frameTime(), 0.016666668f * 0.5f);
    EXPECT_EQ(Time::unscaledFrameTime(), 0.016666668f);
    EXPECT_EQ(Time::frameCount(), 2);
    EXPECT_DOUBLE_EQ(Time::unscaledTimeSinceStart(), 2.0 * 0.016666668f);
    // The first frame counts in full and the second at scale 0.5, hence 1 + 0.5 = 1.5 steps
    // against 2 unscaled ones.
    EXPECT_DOUBLE_EQ(Time::timeSinceStart(), 1.5 * 0.016666668f);

    // A negative scale is clamped to 0, so scaled time can stand still but not run backwards.
    Time::SetTimeScale(-1.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);

    Time::SetTargetFrameRate(60);
    Time::SetVSyncCount(0);
    EXPECT_EQ(Time::targetFrameRate(), 60);
    EXPECT_EQ(Time::vSyncCount(), 0);
}

TEST_F(FrameLoop, NewEngineStartsFromTheDefaultClock)
{
    Time::SetTimeScale(0.25f);
    engine->RunFrames(2);
    // The old engine goes before the new one is made. EngineHandOver below covers the case where
    // the two overlap.
    engine.reset();
    engine = MakeEngine(0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Time::frameCount(), 0);
}

namespace
{

// Draws random numbers and reads input each frame, the way game code does.
class Sampler : public Component
{
public:
    explicit Sampler(Trace* trace) : trace(trace) {}

protected:
    void OnFrame() override
    {
        std::string line = std::to_string(Time::frameCount()) + ":" + std::to_string(Random::Range(0, 1000));
        for (const InputEvent& event : Input::events())
        {
            line +=
                " " + std::to_string(static_cast<int>(event.kind)) + "@" + std::to_string(event.position.x);
        }
        trace->push_back(line);
    }

private:
    Trace* trace = nullptr;
};

// Runs six frames with a fixed script, so between two calls the seed is the one thing that can
// differ.
Trace RunScripted(std::uint32_t seed)
{
    Trace trace;
    auto backend = std::make_unique<HeadlessBackend>(seed);
    backend->AddPointerDown(2, {10.0f, 5.0f, 0.0f});
    // Two events share frame 3, so the comparison of runs also covers the order of events within a
    // frame.
    backend->AddPointerDrag(3, {12.0f, 5.0f, 0.0f});
    backend->AddPointerUp(3, {12.0f, 5.0f, 0.0f});
    backend->AddBackKey(5);
    Engine engine(std::move(backend));
    engine.scene().CreateObject("Sampler").AddComponent<Sampler>(&trace);
    engine.RunFrames(6);
    return trace;
}

} // namespace

TEST(HeadlessBackend, SameSeedAndScriptGiveTheSameRun)
{
    const Trace first = RunScripted(7);
    EXPECT_EQ(first.size(), 6u);
    EXPECT_EQ(first, RunScripted(7));
    EXPECT_NE(first, RunScripted(8));
    // Index 1 is frame 2, where the pointer down prints as kind 0 at x = 10. Index 4 is frame 5,
    // where the back key prints as kind 3.
    EXPECT_NE(first[1].find(" 0@10"), std::string::npos);
    EXPECT_NE(first[4].find(" 3@"), std::string::npos);
}

TEST(HeadlessBackend, BackKeyIsPolledAndNotRaisedAsPointer)
{
    auto backend = std::make_unique<HeadlessBackend>();
    backend->AddBackKey(2);
    // Both events fall on frame 2, so one raised callback proves that the back key did not go
    // through OnPointer.
    backend->AddPointerDown(2, {3.0f, 4.0f, 0.0f});
    Engine engine(std::move(backend));
    int raised = 0;
    const EventId id = Input::OnPointer.Add([&raised](const InputEvent&) { ++raised; });
    engine.Step();
    EXPECT_FALSE(Input::GetBackKeyDown());
    engine.Step();
    EXPECT_TRUE(Input::GetBackKeyDown());
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_EQ(Input::pointerPosition(), (Vector3{3.0f, 4.0f, 0.0f}));
    EXPECT_EQ(raised, 1);
    engine.Step();
    // The key reads as down for the one frame it was scripted on.
    EXPECT_FALSE(Input::GetBackKeyDown());
    Input::OnPointer.Remove(id);
}

TEST(EngineHandOver, OnlyTheRunningEngineResetsTheSharedState)
{
    TestSupport::LogCapture log;
    auto first = std::make_unique<Engine>(std::make_unique<HeadlessBackend>(1));
    {
        auto backend = std::make_unique<HeadlessBackend>(2);
        backend->AddPointerDown(2, {1.0f, 2.0f, 0.0f});
        // Built while the first engine still lives: this logs an error, and the new engine becomes
        // the current one.
        Engine second(std::move(backend));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "another engine"));
        EXPECT_EQ(Engine::current(), &second);
        // Two frames reach the scripted pointer down, so the input state is not at its default
        // when the first engine goes.
        second.RunFrames(2);
        Time::SetTimeScale(0.5f);
        // Queued after the last step, so it stays pending and would show an unwanted reset. The
        // tween likewise has no frame in which to finish.
        MainThreadDispatcher::Enqueue([] {});
        Tween tween = Tweens::DelayedCall(1.0f, [] {});

        // The one it replaced goes without touching what the running one owns.
        first.reset();
        EXPECT_EQ(Engine::current(), &second);
        EXPECT_EQ(Time::frameCount(), 2);
        EXPECT_EQ(Time::timeScale(), 0.5f);
        EXPECT_TRUE(Input::GetPointerDown());
        EXPECT_EQ(MainThreadDispatcher::pendingCount(), 1u);
        EXPECT_TRUE(tween.IsActive());
        // Starting another tween shows that the tween system itself still works, not just the
        // tween made earlier.
        EXPECT_TRUE(Tweens::DelayedCall(1.0f, [] {}).IsActive());
    }
    // The running one resets them when it goes.
    EXPECT_EQ(Engine::current(), nullptr);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Input::GetPointerDown());
    EXPECT_EQ(MainThreadDispatcher::pendingCount(), 0u);
}
