#pragma once
// MainThreadDispatcher: hands work from any thread to the main thread.
//
// Enqueue may be called from any thread. The engine runs the queued actions
// once per frame, in the dispatcher phase (see Engine.h), in the order they
// were queued. An action queued while the queue runs waits for the next
// frame. An action that throws is logged as an exception and the others
// still run. The queue is emptied, unrun, when the running engine shuts
// down, so no action outlives the scene it was meant for.
#include <cstddef>
#include <functional>

namespace Platform
{

class MainThreadDispatcher
{
public:
    static void Enqueue(std::function<void()> action);
    static std::size_t pendingCount();

    // Runs every action queued before this call (the engine's phase).
    static void RunPending();
    // Drops every queued action.
    static void Clear();
};

} // namespace Platform
