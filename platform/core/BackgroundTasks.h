#pragma once
// Background tasks: work that runs beside the frames (decoding a song or a
// picture, a file read, an HTTP transfer) and is polled by the main thread.
//
//   Platform::BackgroundTask<Clip> decoding = Platform::BackgroundTasks::Start([bytes] { return
//   Decode(bytes); }); while (!decoding.IsDone()) co_await Platform::NextFrame(); Clip clip = decoding.Get();
//
// Where a task runs is the choice of its runner, and the running engine's
// backend chooses the runner (Backend.h): the desktop backend runs every task
// at once on a thread of its own, so frames go on while it works; the
// headless backend keeps them until its next frame begins and then runs them
// all, in start order, on the main thread, so a task started in frame n is
// done when frame n + 1 begins, however fast or busy the machine is. Without
// a running engine tasks run on threads. Game code never asks which runner
// it has: it starts a task and polls it.
//
// A task's handle is move-only. IsDone reads whether the work has ended; Get
// waits for it and returns its value or throws its exception. Waiting for a
// task that has not started yet runs it at once on the waiting thread, so a
// wait never depends on a runner's next turn. Destroying the handle waits
// for the work (as an abandoned std::async does): no task outlives its
// owner, so its work may use what the owner keeps alive.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace Platform
{

// One piece of work and where it is: not started, running or done. Runners
// and handles share it; whoever claims it first runs it.
class TaskJob
{
public:
    explicit TaskJob(std::function<void()> work) : work(std::move(work)) {}
    TaskJob(const TaskJob&) = delete;
    TaskJob& operator=(const TaskJob&) = delete;

    // Runs the work on the calling thread unless it has been claimed
    // already; true when this call ran it.
    bool RunIfPending();
    bool IsDone() const;
    // Returns once the work has ended, running it here when not yet started.
    void Wait();

private:
    enum class Stage
    {
        Pending,
        Running,
        Done,
    };

    mutable std::mutex mutex;
    std::condition_variable ended;
    Stage stage = Stage::Pending;
    std::function<void()> work;
};

class TaskRunner
{
public:
    virtual ~TaskRunner() = default;
    // Takes a job that has just been made; may be called from any thread.
    virtual void Post(std::shared_ptr<TaskJob> job) = 0;
};

// Every task at once on a thread of its own. Finished threads are joined at
// the next post, the rest when the runner goes. A thread that cannot start
// leaves its task to run on the posting thread.
class ThreadTaskRunner final : public TaskRunner
{
public:
    ThreadTaskRunner() = default;
    ThreadTaskRunner(const ThreadTaskRunner&) = delete;
    ThreadTaskRunner& operator=(const ThreadTaskRunner&) = delete;
    ~ThreadTaskRunner() override;

    void Post(std::shared_ptr<TaskJob> job) override;

private:
    struct Worker
    {
        std::shared_ptr<TaskJob> job;
        std::thread thread;
    };

    std::mutex mutex;
    std::vector<Worker> workers;
};

// Keeps every task until RunAll, which runs them on the calling thread in
// the order they were posted, with those they post while it runs.
class FrameTaskRunner final : public TaskRunner
{
public:
    FrameTaskRunner() = default;
    FrameTaskRunner(const FrameTaskRunner&) = delete;
    FrameTaskRunner& operator=(const FrameTaskRunner&) = delete;
    // Tasks still kept run here, so none is lost with its runner.
    ~FrameTaskRunner() override;

    void Post(std::shared_ptr<TaskJob> job) override;
    void RunAll();
    // Tasks posted and not yet run by RunAll (a waited-for task ran already
    // but still counts until then).
    std::size_t pendingCount() const;

private:
    mutable std::mutex mutex;
    std::deque<std::shared_ptr<TaskJob>> queue;
};

template <typename T> class BackgroundTask
{
public:
    BackgroundTask() = default;
    BackgroundTask(BackgroundTask&&) noexcept = default;
    BackgroundTask& operator=(BackgroundTask&& other) noexcept
    {
        if (this != &other)
        {
            Wait();
            job = std::move(other.job);
            result = std::move(other.result);
        }
        return *this;
    }
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;
    ~BackgroundTask() { Wait(); }

    // False for a default-made or moved-from handle.
    bool Valid() const { return job != nullptr; }
    // True once the work has ended (an empty handle counts as ended).
    bool IsDone() const { return !job || job->IsDone(); }
    // Returns once the work has ended.
    void Wait()
    {
        if (job)
        {
            job->Wait();
        }
    }
    // Waits, then gives the work's value or throws its exception; once.
    T Get()
    {
        Wait();
        return result.get();
    }

private:
    friend class BackgroundTasks;
    BackgroundTask(std::shared_ptr<TaskJob> job, std::future<T> result)
        : job(std::move(job)), result(std::move(result))
    {
    }

    std::shared_ptr<TaskJob> job;
    std::future<T> result;
};

class BackgroundTasks
{
public:
    // Starts work on the current runner and returns its handle.
    template <typename Work> static auto Start(Work work) -> BackgroundTask<std::invoke_result_t<Work&>>
    {
        using Value = std::invoke_result_t<Work&>;
        auto packaged = std::make_shared<std::packaged_task<Value()>>(std::move(work));
        std::future<Value> result = packaged->get_future();
        auto job = std::make_shared<TaskJob>([packaged] { (*packaged)(); });
        Runner().Post(job);
        return BackgroundTask<Value>(std::move(job), std::move(result));
    }

    // The runner tasks start on: the one set, else Threads().
    static TaskRunner& Runner();
    // The engine sets its backend's runner while it runs; nullptr goes back
    // to Threads(). The runner must outlive its time as the current one.
    static void SetRunner(TaskRunner* runner);
    // The process's thread runner.
    static ThreadTaskRunner& Threads();
};

} // namespace Platform
