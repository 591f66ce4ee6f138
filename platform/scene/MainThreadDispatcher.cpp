/*
 * Queues functions from different threads under one mutex; RunPending takes the whole queue at
 * once and calls it in order on its own thread.
 */
#include "platform/scene/MainThreadDispatcher.h"

#include "platform/core/Log.h"

#include <exception>
#include <mutex>
#include <string>
#include <vector>

namespace Platform
{

namespace
{

std::mutex queueMutex;
std::vector<std::function<void()>> queue;

} // namespace

void MainThreadDispatcher::Enqueue(std::function<void()> action)
{
    // Calling an empty function would throw, so it is never queued.
    if (!action)
    {
        return;
    }
    std::lock_guard lock(queueMutex);
    queue.push_back(std::move(action));
}

// Does not count a batch that RunPending has already taken.
std::size_t MainThreadDispatcher::pendingCount()
{
    std::lock_guard lock(queueMutex);
    return queue.size();
}

void MainThreadDispatcher::RunPending()
{
    std::vector<std::function<void()>> batch;
    {
        // Take the batch and run it unlocked, so actions may enqueue more.
        std::lock_guard lock(queueMutex);
        // Holding the lock during the calls would deadlock an action that enqueues, since the
        // mutex is not recursive.
        batch.swap(queue);
    }
    for (auto& action : batch)
    {
        try
        {
            action();
        }
        catch (const std::exception& error)
        {
            Log::Exception(std::string("MainThreadDispatcher: ") + error.what());
        }
        catch (...)
        {
            Log::Exception("MainThreadDispatcher: unknown exception");
        }
    }
}

void MainThreadDispatcher::Clear()
{
    std::lock_guard lock(queueMutex);
    // Actions already taken by RunPending still run.
    queue.clear();
}

} // namespace Platform
