/*
 * Runs coroutines cooperatively, each tied to a host component. A co_await records in the
 * routine's RoutineState what it waits for; the two phase methods read these records and resume
 * the routines that are due. Resume runs a routine to its next wait or its end, and End frees it
 * and lets the routines awaiting it go on at once. Ended states stay listed, marked over, until
 * Compact removes them, because resumed code may start or stop routines while a phase is under
 * way. Nothing here locks, so all calls belong on one thread.
 */
#include "platform/routine/Routine.h"

#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Time.h"

#include <algorithm>
#include <exception>
#include <string>

namespace Platform
{

// Decides who wakes a routine: RunEndOfFramePhase serves EndOfFrame, ReleaseWaiters serves
// Routine, and RunFramePhase serves the other waits.
enum class WaitKind
{
    None,
    NextFrame,
    EndOfFrame,
    Seconds,
    SecondsUnscaled,
    Until,
    While,
    Routine,
};

// The scheduler's list owns this record; handles and waiters hold weak pointers, so keeping a
// handle does not keep the record alive.
struct RoutineState
{
    // Not owned, but read while the routine is live, so the host must outlast its routines or stop
    // them first.
    Component* host = nullptr;
    std::coroutine_handle<Routine::promise_type> coroutine;

    WaitKind wait = WaitKind::None;
    // The frame in which the wait began; frame and time waits count from the next.
    std::int64_t waitFrame = 0;
    // Orders end-of-frame waits against the phase that serves them.
    std::uint64_t waitStamp = 0;
    double duration = 0.0;
    double accumulated = 0.0;
    std::function<bool()> condition;
    std::weak_ptr<RoutineState> awaited;

    bool running = false;
    // Set by a stop that arrives while the routine is running; Resume acts on it once control
    // comes back.
    bool stopRequested = false;
    bool over = false;
};

namespace
{

std::uint64_t waitStamps = 0;

RoutineState& StateOf(std::coroutine_handle<Routine::promise_type> routine)
{
    return *routine.promise().state;
}

// Clears every field of the previous wait, so callers must set duration, condition or awaited
// after this call, not before.
void BeginWait(std::coroutine_handle<Routine::promise_type> routine, WaitKind kind)
{
    RoutineState& state = StateOf(routine);
    state.wait = kind;
    state.waitFrame = Time::frameCount();
    state.waitStamp = waitStamps++;
    state.accumulated = 0.0;
    state.duration = 0.0;
    state.condition = nullptr;
    state.awaited.reset();
}

std::string HostName(const RoutineState* state)
{
    return state != nullptr && state->host != nullptr ? state->host->gameObject().name() : std::string("?");
}

} // namespace

void Routine::promise_type::unhandled_exception()
{
    try
    {
        // Rethrows the exception in flight to sort it by type. It is logged and goes no further,
        // so the routine ends like one that returned.
        throw;
    }
    catch (const std::exception& error)
    {
        Log::Exception("Routine on '" + HostName(state) + "': " + error.what());
    }
    catch (...)
    {
        Log::Exception("Routine on '" + HostName(state) + "': unknown exception");
    }
}

// Emptying the source leaves one owner, so the frame is not destroyed twice.
Routine::Routine(Routine&& other) noexcept : coroutine(std::exchange(other.coroutine, {}))
{
}

Routine& Routine::operator=(Routine&& other) noexcept
{
    if (this != &other)
    {
        if (coroutine)
        {
            coroutine.destroy();
        }
        coroutine = std::exchange(other.coroutine, {});
    }
    return *this;
}

Routine::~Routine()
{
    if (coroutine)
    {
        coroutine.destroy();
    }
}

bool RoutineHandle::IsRunning() const
{
    const auto locked = state.lock();
    // A routine already removed by Compact fails the lock and so reads as ended too.
    return locked != nullptr && !locked->over;
}

void RoutineHandle::await_suspend(std::coroutine_handle<Routine::promise_type> waiter) const
{
    BeginWait(waiter, WaitKind::Routine);
    StateOf(waiter).awaited = state;
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> routine) const
{
    BeginWait(routine, WaitKind::NextFrame);
}

void EndOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type> routine) const
{
    BeginWait(routine, WaitKind::EndOfFrame);
}

void WaitForSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> routine) const
{
    BeginWait(routine, WaitKind::Seconds);
    StateOf(routine).duration = seconds;
}

void WaitForSecondsUnscaled::await_suspend(std::coroutine_handle<Routine::promise_type> routine) const
{
    BeginWait(routine, WaitKind::SecondsUnscaled);
    StateOf(routine).duration = seconds;
}

void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> routine)
{
    BeginWait(routine, WaitKind::Until);
    StateOf(routine).condition = std::move(condition);
}

void WaitWhile::await_suspend(std::coroutine_handle<Routine::promise_type> routine)
{
    BeginWait(routine, WaitKind::While);
    StateOf(routine).condition = std::move(condition);
}

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler()
{
    // Destroys the frames directly instead of through End, so no waiter is resumed while the
    // scheduler is going away.
    for (const auto& state : routines)
    {
        if (!state->over && state->coroutine)
        {
            state->over = true;
            state->coroutine.destroy();
            state->coroutine = {};
        }
    }
}

RoutineHandle RoutineScheduler::Start(Component& host, Routine routine)
{
    if (!routine.coroutine)
    {
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->host = &host;
    state->coroutine = std::exchange(routine.coroutine, {});
    // Must come before the first Resume, because a co_await or an exception in the body reaches
    // the state through the promise.
    state->coroutine.promise().state = state.get();
    routines.push_back(state);
    // Runs the body up to its first wait before Start returns, so the handle may already read as
    // ended.
    Resume(state);
    return RoutineHandle(state);
}

void RoutineScheduler::Stop(Component& host, const RoutineHandle& routine)
{
    const auto state = routine.state.lock();
    // A host can stop only the routines started on it; another host's handle is ignored.
    if (state == nullptr || state->host != &host || state->over)
    {
        return;
    }
    if (state->running)
    {
        // It cannot be taken apart while it runs; it ends at its next co_await.
        state->stopRequested = true;
        return;
    }
    End(state);
}

void RoutineScheduler::StopAll(Component& host)
{
    // All of them are over before any waiter goes on, so none of the host's
    // routines resumes because another of them ended.
    std::vector<std::shared_ptr<RoutineState>> ended;
    // Copy: freeing a coroutine frame runs destructors that may start more.
    const auto list = routines;
    for (const auto& state : list)
    {
        if (state->host != &host || state->over)
        {
            continue;
        }
        if (state->running)
        {
            state->stopRequested = true;
            continue;
        }
        Close(*state);
        ended.push_back(state);
    }
    for (const auto& state : ended)
    {
        ReleaseWaiters(state);
    }
}

std::size_t RoutineScheduler::runningCount() const
{
    return static_cast<std::size_t>(
        std::count_if(routines.begin(), routines.end(), [](const auto& state) { return !state->over; }));
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& state)
{
    // Resuming a coroutine that is not suspended is undefined, so a routine that ends up here from
    // its own body is left alone.
    if (state->over || state->running)
    {
        return;
    }
    // Cleared before resume(), since the next co_await inside it writes the new wait into these
    // same fields.
    state->wait = WaitKind::None;
    state->condition = nullptr;
    state->running = true;
    // Counts routine bodies on the call stack; above zero, Compact leaves the list alone.
    ++depth;
    state->coroutine.resume();
    --depth;
    state->running = false;
    // The coroutine is suspended again here, so destroying its frame is allowed.
    if (state->coroutine.done() || state->stopRequested)
    {
        End(state);
    }
}

void RoutineScheduler::End(const std::shared_ptr<RoutineState>& state)
{
    if (state->over)
    {
        return;
    }
    Close(*state);
    ReleaseWaiters(state);
}

void RoutineScheduler::Close(RoutineState& state)
{
    // Marked over before the frame goes, so a destructor in it that calls Stop or StopAll finds
    // nothing left to end.
    state.over = true;
    state.wait = WaitKind::None;
    state.condition = nullptr;
    state.coroutine.destroy();
    state.coroutine = {};
}

void RoutineScheduler::ReleaseWaiters(const std::shared_ptr<RoutineState>& ended)
{
    // Those waiting for the routine go on at once, in start order; one whose
    // host can no longer run routines is stopped instead.
    const auto list = routines;
    for (const auto& waiter : list)
    {
        // Tested at each turn, because a waiter resumed earlier in this loop may have stopped this
        // one or changed what it waits for.
        if (waiter->over || waiter->wait != WaitKind::Routine || waiter->awaited.lock() != ended)
        {
            continue;
        }
        if (waiter->host->canRunRoutines())
        {
            Resume(waiter);
        }
        else
        {
            End(waiter);
        }
    }
}

void RoutineScheduler::RunFramePhase(std::int64_t frame, float frameTime, float unscaledFrameTime)
{
    // Resumed routines may start others, and growing the list would invalidate its iterators.
    // Routines started during the phase are not in the copy.
    const auto list = routines;
    for (const auto& state : list)
    {
        // A wait begun in frame 10 is passed over while frame is 10 and first looked at in frame
        // 11.
        if (state->over || state->running || state->waitFrame >= frame)
        {
            continue;
        }
        bool resume = false;
        switch (state->wait)
        {
        case WaitKind::NextFrame:
            resume = true;
            break;
        case WaitKind::Seconds:
        case WaitKind::SecondsUnscaled:
            // Sums frame times from the frame after the wait began: a 0.5 s wait at 0.2 s a frame
            // reaches 0.2, 0.4, then 0.6 and resumes on the third.
            state->accumulated += state->wait == WaitKind::Seconds ? frameTime : unscaledFrameTime;
            resume = Time::Reached(state->accumulated, state->duration);
            break;
        case WaitKind::Until:
        case WaitKind::While:
            try
            {
                const bool value = state->condition ? state->condition() : true;
                resume = state->wait == WaitKind::Until ? value : !value;
            }
            catch (const std::exception& error)
            {
                Log::Exception("Routine condition on '" + HostName(state.get()) + "': " + error.what());
                // A throwing condition ends its routine; resume is still false, so the destroyed
                // frame is not resumed below.
                End(state);
            }
            break;
        default:
            break;
        }
        if (resume)
        {
            Resume(state);
        }
    }
    Compact();
}

void RoutineScheduler::RunEndOfFramePhase(std::int64_t frame)
{
    (void)frame;
    // Waits begun during this phase belong to the next frame's.
    const std::uint64_t phaseStamp = waitStamps;
    const auto list = routines;
    for (const auto& state : list)
    {
        // If phaseStamp is 7, waits stamped 0 to 6 are served; a routine that awaits EndOfFrame
        // again gets 7 or higher and stays for the next call.
        if (!state->over && state->wait == WaitKind::EndOfFrame && state->waitStamp < phaseStamp)
        {
            Resume(state);
        }
    }
    Compact();
}

void RoutineScheduler::Compact()
{
    if (depth > 0)
    {
        return;
    }
    routines.erase(
        std::remove_if(routines.begin(), routines.end(), [](const auto& state) { return state->over; }),
        routines.end());
}

} // namespace Platform
