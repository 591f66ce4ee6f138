#pragma once
// Routines: work spread over frames, written as C++20 coroutines.
//
// A routine is a function returning Routine that uses co_await on the
// waits below. It runs on a host component:
//
//   Routine Loader::Load()
//   {
//       co_await WaitForSeconds(0.5f);
//       co_await WaitUntil([this] { return ready; });
//       co_await StartRoutine(Fetch()); // waits until Fetch is over
//   }
//   ...
//   StartRoutine(Load());
//
// Rules:
// - StartRoutine runs the first step at once, up to the first co_await or
//   the end, before it returns.
// - NextFrame resumes in the routine phase of the next frame.
// - WaitForSeconds(s) and WaitForSecondsUnscaled(s) add up the scaled or the
//   unscaled frame time of each frame after the one in which the wait began
//   and resume in the routine phase of the frame in which the sum reaches s
//   (Time::Reached): 0.05 s is 3 frames and 1 s is 60 frames at 1/60 s. A
//   wait of 0 or less resumes in the next frame.
// - WaitUntil(f) and WaitWhile(f) test f in the routine phase of each frame
//   after the one in which the wait began, resuming once f is true (false).
// - EndOfFrame resumes in the end-of-frame phase of the same frame, or of
//   the next frame when awaited during that phase.
// - co_await on a RoutineHandle resumes as soon as that routine is over
//   (finished or stopped), inside the same phase; at once if it is over. A
//   waiter whose own host can no longer run routines (see
//   Component::canRunRoutines) is stopped instead of resumed.
// - Routines that resume in the same phase resume in the order they were
//   started.
// - StopRoutine / StopAllRoutines end routines at once. A routine stopped
//   while it runs (it stops itself, or deactivates its host) ends at its next
//   co_await. A host's routines all stop when the host is deactivated,
//   turned off or destroyed. StopAllRoutines and these stop all of the
//   host's routines together, so none of them resumes because another of
//   them ended. A stopped routine never resumes.
// - An exception thrown out of a routine is logged as an exception and ends
//   that routine.
// - The coroutine frame holds the arguments and, for member functions, the
//   host's `this`. Do not start a coroutine lambda whose captures die before
//   it ends; pass what it needs as arguments instead.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Platform
{

class Component;
struct RoutineState;

class Routine
{
public:
    struct promise_type
    {
        RoutineState* state = nullptr;

        Routine get_return_object()
        {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine(Routine&& other) noexcept;
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    // A routine that was never started is dropped unrun.
    ~Routine();

private:
    friend class RoutineScheduler;
    explicit Routine(std::coroutine_handle<promise_type> handle) : coroutine(handle) {}

    std::coroutine_handle<promise_type> coroutine;
};

// Names one started routine; copyable, and safe to keep after the routine is
// over. co_await on it waits until the routine is over.
class RoutineHandle
{
public:
    RoutineHandle() = default;

    // True while the routine has not finished and has not been stopped.
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }

    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> waiter) const;
    void await_resume() const noexcept {}

private:
    friend class RoutineScheduler;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state(std::move(state)) {}

    std::weak_ptr<RoutineState> state;
};

// The waits. Each is awaited once, inside a Routine.
struct NextFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> routine) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> routine) const;
    void await_resume() const noexcept {}
};

struct WaitForSeconds
{
    explicit WaitForSeconds(float seconds) : seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> routine) const;
    void await_resume() const noexcept {}

    float seconds = 0.0f;
};

struct WaitForSecondsUnscaled
{
    explicit WaitForSecondsUnscaled(float seconds) : seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> routine) const;
    void await_resume() const noexcept {}

    float seconds = 0.0f;
};

struct WaitUntil
{
    explicit WaitUntil(std::function<bool()> condition) : condition(std::move(condition)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> routine);
    void await_resume() const noexcept {}

    std::function<bool()> condition;
};

struct WaitWhile
{
    explicit WaitWhile(std::function<bool()> condition) : condition(std::move(condition)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> routine);
    void await_resume() const noexcept {}

    std::function<bool()> condition;
};

// Runs every routine of one scene. Components reach it through their scene;
// the engine calls the two phases.
class RoutineScheduler
{
public:
    RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    // Drops every routine unrun.
    ~RoutineScheduler();

    RoutineHandle Start(Component& host, Routine routine);
    void Stop(Component& host, const RoutineHandle& routine);
    void StopAll(Component& host);
    // Routines not yet over.
    std::size_t runningCount() const;

    // The routine phase of the frame (next-frame, time and condition waits)
    // and the end-of-frame phase. frame is Time::frameCount().
    void RunFramePhase(std::int64_t frame, float frameTime, float unscaledFrameTime);
    void RunEndOfFramePhase(std::int64_t frame);

private:
    void Resume(const std::shared_ptr<RoutineState>& state);
    void End(const std::shared_ptr<RoutineState>& state);
    // Marks a routine over and frees its frame, without touching its waiters.
    static void Close(RoutineState& state);
    void ReleaseWaiters(const std::shared_ptr<RoutineState>& ended);
    void Compact();

    std::vector<std::shared_ptr<RoutineState>> routines;
    std::uint64_t nextSerial = 1;
    int depth = 0;
};

} // namespace Platform
