/*
 * Checks coroutines that run on a component and are resumed by the engine's frames. StartRoutine
 * runs a routine up to its first wait at once; after that each frame resumes those whose wait is
 * over, in the order they were started. The helper routines write notes to the trace shared with
 * the components' lifecycle events, so comparing the trace checks order as well as content. Time
 * counts in frames of a sixtieth of a second, and a routine ends early when it is stopped, or when
 * its host is deactivated or destroyed.
 */
#include "platform/routine/Routine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneTrace.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Platform;
using TestSupport::EngineTest;
using TestSupport::Trace;
using TestSupport::TraceComponent;

using Routines = EngineTest;

namespace
{

enum class WaitType
{
    Seconds,
    Unscaled,
    Next,
};

// Records the frame in which the wait ended.
Routine WaitOnce(WaitType type, float seconds, std::int64_t* resumedAt)
{
    // The result is written only after the wait, so the caller's starting value of -1 means still
    // waiting. The pointer has to stay valid until the routine has ended.
    switch (type)
    {
    case WaitType::Seconds:
        co_await WaitForSeconds(seconds);
        break;
    case WaitType::Unscaled:
        co_await WaitForSecondsUnscaled(seconds);
        break;
    case WaitType::Next:
        co_await NextFrame();
        break;
    }
    *resumedAt = Time::frameCount();
}

// Step 0 is noted inside StartRoutine and each later step one frame after the last, so the routine
// ends in the frame of its last step. The name is taken by value because the routine lives on
// after the caller's argument is gone.
Routine NoteSteps(TraceComponent* host, std::string name, int steps)
{
    host->Note(name + " 0");
    for (int i = 1; i <= steps; ++i)
    {
        co_await NextFrame();
        host->Note(name + " " + std::to_string(i));
    }
}

Routine WaitForOther(TraceComponent* host, RoutineHandle other)
{
    co_await other;
    // The frame number tells whether the waiter went on in the very frame in which the other ended
    // or one later.
    host->Note("after other at " + std::to_string(Time::frameCount()));
}

Routine StopsItself(TraceComponent* host)
{
    host->Note("before stop");
    // The routine is in the middle of a step here, so it cannot be taken away at once: it runs on
    // to its next co_await and goes no further.
    host->StopAllRoutines();
    host->Note("still in the step");
    co_await NextFrame();
    host->Note("never");
}

Routine Throws(TraceComponent* host)
{
    // Waiting first makes the exception come out while the engine resumes the routine, not inside
    // StartRoutine.
    co_await NextFrame();
    host->Note("throwing");
    throw std::runtime_error("routine failed");
}

} // namespace

TEST_F(Routines, TimedWaitsAreCountedInFramesOfOneSixtieth)
{
    struct Case
    {
        const char* name;
        WaitType type;
        float seconds;
        float timeScale;
        std::int64_t frame;
    };
    // The last number is the frame in which the wait must end: 0.05 s x 60 = 3 frames. At half
    // speed a frame counts as 1/120 s, so the same wait takes 6, while unscaled waits run on even
    // at time scale 0. Zero and negative waits still take one frame.
    const std::vector<Case> cases = {
        {"0.05 s", WaitType::Seconds, 0.05f, 1.0f, 3},
        {"1 s", WaitType::Seconds, 1.0f, 1.0f, 60},
        {"one frame", WaitType::Seconds, 1.0f / 60.0f, 1.0f, 1},
        {"zero", WaitType::Seconds, 0.0f, 1.0f, 1},
        {"negative", WaitType::Seconds, -1.0f, 1.0f, 1},
        {"0.5 s", WaitType::Seconds, 0.5f, 1.0f, 30},
        {"scaled at half speed", WaitType::Seconds, 0.05f, 0.5f, 6},
        {"unscaled at half speed", WaitType::Unscaled, 0.05f, 0.5f, 3},
        {"unscaled 1 s", WaitType::Unscaled, 1.0f, 0.0f, 60},
        {"next frame", WaitType::Next, 0.0f, 1.0f, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Assigning alone would build the new engine before destroying the old one. A fresh engine
        // also restarts the frame count, which the expected frames rely on.
        engine.reset();
        engine = MakeEngine(0);
        TraceComponent& host = Traced("Host");
        std::int64_t resumedAt = -1;
        engine->Load();
        Time::SetTimeScale(c.timeScale);
        host.StartRoutine(WaitOnce(c.type, c.seconds, &resumedAt));
        // Stopping one frame short catches a wait that ends too early; the single step after it
        // catches one that ends too late.
        RunUntilFrame(c.frame - 1);
        EXPECT_EQ(resumedAt, -1);
        engine->Step();
        EXPECT_EQ(resumedAt, c.frame);
    }
}

TEST_F(Routines, WaitStartedMidFrameCountsFromTheNextFrame)
{
    TraceComponent& host = Traced("Host");
    std::int64_t resumedAt = -1;
    host.onFrame = [&resumedAt](TraceComponent& self)
    {
        if (Time::frameCount() == 5)
        {
            self.StartRoutine(WaitOnce(WaitType::Seconds, 0.05f, &resumedAt));
        }
    };
    engine->RunFrames(10);
    // Started during frame 5, the wait counts 6, 7 and 8: the rest of the starting frame is not
    // part of it.
    EXPECT_EQ(resumedAt, 8);
}

TEST_F(Routines, FirstStepRunsAtOnceAndRoutinesResumeInStartOrder)
{
    TraceComponent& a = Traced("A");
    TraceComponent& b = Traced("B");
    a.traceFrames = false;
    b.traceFrames = false;
    engine->Load();
    trace.clear();
    // B was created after A but starts its routine first, so the order shown is that of starting,
    // not of creation.
    b.StartRoutine(NoteSteps(&b, "first", 2));
    a.StartRoutine(NoteSteps(&a, "second", 2));
    EXPECT_EQ(trace, (Trace{"B:first 0", "A:second 0"}));
    engine->RunFrames(2);
    EXPECT_EQ(trace,
              (Trace{"B:first 0", "A:second 0", "B:first 1", "A:second 1", "B:first 2", "A:second 2"}));
}

TEST_F(Routines, ConditionsAreTestedEachFrameAfterTheWaitBegins)
{
    TraceComponent& host = Traced("Host");
    host.traceFrames = false;
    engine->Load();
    bool open = true;
    std::int64_t untilAt = -1;
    std::int64_t whileAt = -1;
    struct Local
    {
        // The pointers are parameters because a coroutine copies its parameters into its own
        // state; the captures of a coroutine lambda would stay in the lambda object and could be
        // gone by the time it resumes.
        static Routine Until(bool* flag, std::int64_t* at)
        {
            co_await WaitUntil([flag] { return !*flag; });
            *at = Time::frameCount();
        }
        static Routine While(bool* flag, std::int64_t* at)
        {
            co_await WaitWhile([flag] { return *flag; });
            *at = Time::frameCount();
        }
    };
    host.StartRoutine(Local::Until(&open, &untilAt));
    host.StartRoutine(Local::While(&open, &whileAt));
    // Three frames in which neither condition is met; the flag then changes between frames, and
    // both routines notice in frame 4.
    engine->RunFrames(3);
    open = false;
    engine->Step();
    EXPECT_EQ(untilAt, 4);
    EXPECT_EQ(whileAt, 4);

    // A condition already met still waits for the next frame.
    std::int64_t metAt = -1;
    // The flag is already false, so this condition holds from the start, yet it is first tested in
    // the next frame.
    host.StartRoutine(Local::Until(&open, &metAt));
    EXPECT_EQ(metAt, -1);
    engine->Step();
    EXPECT_EQ(metAt, 5);
}

TEST_F(Routines, AwaitingARoutineResumesWhenItEnds)
{
    TraceComponent& host = Traced("Host");
    host.traceFrames = false;
    engine->Load();
    RoutineHandle inner = host.StartRoutine(NoteSteps(&host, "inner", 2));
    host.StartRoutine(WaitForOther(&host, inner));
    // The inner routine ends in frame 2 and its waiter goes on in that same frame; the third frame
    // adds nothing.
    engine->RunFrames(3);
    EXPECT_EQ(trace, (Trace{"Host:OnCreate", "Host:OnEnabled", "Host:OnStart", "Host:inner 0", "Host:inner 1",
                            "Host:inner 2", "Host:after other at 2"}));
    EXPECT_FALSE(inner.IsRunning());

    // Waiting on a routine that is over goes on at once; so does waiting on a stopped one.
    trace.clear();
    host.StartRoutine(WaitForOther(&host, inner));
    RoutineHandle stopped = host.StartRoutine(NoteSteps(&host, "stopped", 5));
    host.StartRoutine(WaitForOther(&host, stopped));
    // No frame runs between this and the check, so stopping a routine wakes whoever awaits it at
    // once, still in frame 3.
    host.StopRoutine(stopped);
    EXPECT_EQ(trace, (Trace{"Host:after other at 3", "Host:stopped 0", "Host:after other at 3"}));
}

TEST_F(Routines, DeactivationAndDestructionStopTheHostsRoutines)
{
    TraceComponent& host = Traced("Host");
    TraceComponent& other = Traced("Other");
    host.traceFrames = false;
    other.traceFrames = false;
    engine->Load();
    trace.clear();
    RoutineHandle running = host.StartRoutine(NoteSteps(&host, "host", 10));
    other.StartRoutine(NoteSteps(&other, "other", 10));
    engine->Step();
    host.gameObject().SetActive(false);
    EXPECT_FALSE(running.IsRunning());
    // Coming back to life does not bring the routine back: the trace has no second step for Host,
    // while Other goes on undisturbed.
    host.gameObject().SetActive(true);
    engine->Step();
    EXPECT_EQ(trace, (Trace{"Host:host 0", "Other:other 0", "Host:host 1", "Other:other 1", "Host:OnDisabled",
                            "Host:OnEnabled", "Other:other 2"}));

    // An inactive host cannot start one.
    TestSupport::LogCapture log;
    host.gameObject().SetActive(false);
    // The refused start gives a handle that tests false, and a warning says why.
    EXPECT_FALSE(host.StartRoutine(NoteSteps(&host, "refused", 1)));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not active"));

    trace.clear();
    other.gameObject().Destroy();
    engine->Step();
    engine->Step();
    // Destruction is carried out during the next frame, not at the call: Other's routine still
    // gets its step 3, then the component is disabled and destroyed. The second frame shows
    // nothing resumes afterwards.
    EXPECT_EQ(trace, (Trace{"Other:other 3", "Other:OnDisabled", "Other:OnDestroy"}));
    EXPECT_EQ(scene().routines().runningCount(), 0u);
}

namespace
{

Routine WaitLong()
{
    // 100 s are 6000 frames, far more than the test runs, so this wait can end only by being
    // stopped.
    co_await WaitForSeconds(100.0f);
}

// Notes whether its host could still run routines when it resumed.
Routine NoteHostOnResume(TraceComponent* host, RoutineHandle other)
{
    co_await other;
    // Read at the moment of resuming, so a note of "resumed dead" would show that a routine ran on
    // a host that was already inactive or being destroyed.
    const bool alive = host->gameObject().activeInHierarchy() && !host->gameObject().isDestroying();
    host->Note(alive ? "resumed alive" : "resumed dead");
}

} // namespace

TEST_F(Routines, StoppedHostsRoutinesNeverResumeWhenWhatTheyAwaitEnds)
{
    // A routine on Host waits long; a second routine awaits it from Host, from
    // Host's child or from another root. Then Host goes away.
    enum class Waiter
    {
        OnHost,
        OnChild,
        Elsewhere,
    };
    struct Case
    {
        const char* name;
        Waiter waiter;
        std::function<void(Engine&, TraceComponent&)> act;
        Trace expected;
    };
    const auto deactivate = [](Engine&, TraceComponent& host)
    {
        host.gameObject().SetActive(false);
    };
    const auto destroy = [](Engine& engine, TraceComponent& host)
    {
        host.gameObject().Destroy();
        // Destroy takes effect within a frame, so one has to run; deactivation needs none.
        engine.Step();
    };
    // The child goes down with its parent, and the parent's event comes first.
    const Trace disabled = {"Host:OnDisabled", "Child:OnDisabled"};
    const Trace destroyed = {"Host:OnDisabled", "Child:OnDisabled", "Host:OnDestroy", "Child:OnDestroy"};
    // Waiters on Host or below it are stopped together with the awaited routine and must leave no
    // note. A waiter elsewhere does resume, and does so before Host hears that it is disabled.
    const std::vector<Case> cases = {
        {"deactivated, waiter on the host", Waiter::OnHost, deactivate, disabled},
        {"destroyed, waiter on the host", Waiter::OnHost, destroy, destroyed},
        {"all stopped, waiter on the host",
         Waiter::OnHost,
         [](Engine&, TraceComponent& host) { host.StopAllRoutines(); },
         {}},
        {"deactivated, waiter below the host", Waiter::OnChild, deactivate, disabled},
        {"destroyed, waiter below the host", Waiter::OnChild, destroy, destroyed},
        {"deactivated, waiter elsewhere",
         Waiter::Elsewhere,
         deactivate,
         {"Other:resumed alive", "Host:OnDisabled", "Child:OnDisabled"}},
        {"destroyed, waiter elsewhere",
         Waiter::Elsewhere,
         destroy,
         {"Other:resumed alive", "Host:OnDisabled", "Child:OnDisabled", "Host:OnDestroy", "Child:OnDestroy"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine.reset();
        engine = MakeEngine(0);
        TraceComponent& host = Traced("Host");
        TraceComponent& child = Traced("Child", &host.gameObject());
        TraceComponent& other = Traced("Other");
        for (TraceComponent* each : {&host, &child, &other})
        {
            each->traceFrames = false;
        }
        // One frame gets the lifecycle events of starting up out of the way before the trace is
        // cleared.
        engine->RunFrames(1);
        TraceComponent& waiterHost = c.waiter == Waiter::OnHost    ? host
                                     : c.waiter == Waiter::OnChild ? child
                                                                   : other;
        RoutineHandle awaited = host.StartRoutine(WaitLong());
        RoutineHandle waiter = waiterHost.StartRoutine(NoteHostOnResume(&waiterHost, awaited));
        trace.clear();
        c.act(*engine, host);
        EXPECT_EQ(trace, c.expected);
        EXPECT_FALSE(awaited.IsRunning());
        // Holds in every case, whether the waiter was stopped or resumed and ran to its end.
        EXPECT_FALSE(waiter.IsRunning());
    }
}

TEST_F(Routines, StopOneStopAllAndStopFromInside)
{
    TraceComponent& host = Traced("Host");
    host.traceFrames = false;
    engine->Load();
    trace.clear();
    RoutineHandle a = host.StartRoutine(NoteSteps(&host, "a", 5));
    RoutineHandle b = host.StartRoutine(NoteSteps(&host, "b", 5));
    // Stopped right after its first step, so only b moves on in the next frame.
    host.StopRoutine(a);
    engine->Step();
    host.StopAllRoutines();
    engine->Step();
    EXPECT_EQ(trace, (Trace{"Host:a 0", "Host:b 0", "Host:b 1"}));
    EXPECT_FALSE(b.IsRunning());

    // A routine that stops itself finishes its current step and ends at its next co_await.
    trace.clear();
    RoutineHandle self = host.StartRoutine(StopsItself(&host));
    // A further frame shows that the routine is not resumed past its co_await.
    engine->Step();
    EXPECT_EQ(trace, (Trace{"Host:before stop", "Host:still in the step"}));
    EXPECT_FALSE(self.IsRunning());
}

TEST_F(Routines, EndOfFrameWaitsForTheEndOfTheSameFrame)
{
    TraceComponent& host = Traced("Host");
    host.traceFrames = false;
    struct Local
    {
        static Routine Twice(TraceComponent* host)
        {
            co_await EndOfFrame();
            host->Note("end " + std::to_string(Time::frameCount()));
            // Waiting again at the end of a frame leads to the end of the next one, not to the
            // same end twice.
            co_await EndOfFrame();
            host->Note("end " + std::to_string(Time::frameCount()));
        }
    };
    host.onFrame = [](TraceComponent& self)
    {
        if (Time::frameCount() == 1)
        {
            // Started during frame 1, so the first note also shows that the wait ends in the frame
            // in which it began.
            self.StartRoutine(Local::Twice(&self));
        }
    };
    engine->RunFrames(3);
    EXPECT_EQ(trace, (Trace{"Host:OnCreate", "Host:OnEnabled", "Host:OnStart", "Host:end 1", "Host:end 2"}));
}

TEST_F(Routines, ThrowingRoutineIsLoggedAndEnds)
{
    TestSupport::LogCapture log;
    TraceComponent& host = Traced("Host");
    host.traceFrames = false;
    engine->Load();
    RoutineHandle handle = host.StartRoutine(Throws(&host));
    // The exception comes in the first frame. It must not leave the engine, which has to run the
    // second frame as usual.
    engine->RunFrames(2);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "routine failed"));
}
