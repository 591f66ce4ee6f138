/*
 * Moves each job from Pending through Running to Done under the job's own mutex, so a runner and a
 * waiting handle can both try to run it and only one does. ThreadTaskRunner starts a thread for
 * each posted job and joins it later, while FrameTaskRunner queues jobs until RunAll.
 * BackgroundTasks picks between the runner that was set and a process-wide thread runner.
 */
#include "platform/core/BackgroundTasks.h"

#include "platform/core/Log.h"

#include <atomic>
#include <system_error>

namespace Platform
{

// --- TaskJob ------------------------------------------------------------------

bool TaskJob::RunIfPending()
{
    {
        std::lock_guard lock(mutex);
        // Test and change happen under one lock, so two callers cannot both claim the job.
        if (stage != Stage::Pending)
        {
            return false;
        }
        stage = Stage::Running;
    }
    // The work is a packaged task, which keeps its own exceptions; the
    // captures go with it here, on the thread that ran it.
    std::function<void()> running = std::move(work);
    // Runs with the mutex free, so IsDone can answer meanwhile.
    running();
    // Cleared before Done is set, so no waiter returns while this thread still holds the callable.
    running = nullptr;
    {
        std::lock_guard lock(mutex);
        stage = Stage::Done;
    }
    ended.notify_all();
    return true;
}

bool TaskJob::IsDone() const
{
    std::lock_guard lock(mutex);
    return stage == Stage::Done;
}

void TaskJob::Wait()
{
    // False means another call claimed the job, so it is running or done. Work that waits on its
    // own job would block forever here.
    if (RunIfPending())
    {
        return;
    }
    std::unique_lock lock(mutex);
    ended.wait(lock, [this] { return stage == Stage::Done; });
}

// --- ThreadTaskRunner -----------------------------------------------------------

ThreadTaskRunner::~ThreadTaskRunner()
{
    std::vector<Worker> left;
    {
        std::lock_guard lock(mutex);
        left.swap(workers);
    }
    for (Worker& worker : left)
    {
        worker.thread.join();
    }
}

void ThreadTaskRunner::Post(std::shared_ptr<TaskJob> job)
{
    std::vector<Worker> finished;
    bool runHere = false;
    {
        std::lock_guard lock(mutex);
        for (auto it = workers.begin(); it != workers.end();)
        {
            // A job that a waiter ran early counts as well; its thread finds nothing to claim and
            // returns.
            if (it->job->IsDone())
            {
                finished.push_back(std::move(*it));
                it = workers.erase(it);
            }
            else
            {
                ++it;
            }
        }
        try
        {
            workers.push_back({job, std::thread([job] { job->RunIfPending(); })});
        }
        catch (const std::system_error& error)
        {
            Log::Warning(std::string("BackgroundTasks: no thread for a task, it runs here: ") + error.what());
            runHere = true;
        }
    }
    // Their work has ended; joining only waits for the threads to return.
    for (Worker& worker : finished)
    {
        worker.thread.join();
    }
    if (runHere)
    {
        // Runs after the lock is released, since the work may itself call Post.
        job->RunIfPending();
    }
}

// --- FrameTaskRunner ------------------------------------------------------------

FrameTaskRunner::~FrameTaskRunner()
{
    RunAll();
}

void FrameTaskRunner::Post(std::shared_ptr<TaskJob> job)
{
    std::lock_guard lock(mutex);
    queue.push_back(std::move(job));
}

void FrameTaskRunner::RunAll()
{
    while (true)
    {
        std::shared_ptr<TaskJob> job;
        {
            std::lock_guard lock(mutex);
            if (queue.empty())
            {
                return;
            }
            job = std::move(queue.front());
            queue.pop_front();
        }
        // The mutex is free here, so the work may post more jobs, which this loop then picks up. A
        // job already run by a waiter is simply dropped.
        job->RunIfPending();
    }
}

std::size_t FrameTaskRunner::pendingCount() const
{
    std::lock_guard lock(mutex);
    return queue.size();
}

// --- BackgroundTasks ------------------------------------------------------------

namespace
{

std::atomic<TaskRunner*> currentRunner{nullptr};

} // namespace

TaskRunner& BackgroundTasks::Runner()
{
    // Pairs with the release store in SetRunner, so a thread that sees the pointer also sees the
    // runner fully built.
    TaskRunner* runner = currentRunner.load(std::memory_order_acquire);
    return runner != nullptr ? *runner : Threads();
}

void BackgroundTasks::SetRunner(TaskRunner* runner)
{
    currentRunner.store(runner, std::memory_order_release);
}

ThreadTaskRunner& BackgroundTasks::Threads()
{
    static ThreadTaskRunner threads;
    return threads;
}

} // namespace Platform
