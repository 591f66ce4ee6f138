#pragma once
// A task runner that starts every task at once on a thread of its own, as
// the desktop does, and tells whether the tasks posted so far have all
// ended. A test of transfers on threads waits for that (in real time,
// stepping no frame) before it steps the frame that reads their results, so
// no frame counter runs while a transfer closes its file.
#include "platform/core/BackgroundTasks.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace TestSupport
{

class WatchedTaskRunner final : public Platform::TaskRunner
{
public:
    void Post(std::shared_ptr<Platform::TaskJob> job) override
    {
        {
            std::lock_guard lock(mutex);
            jobs.push_back(job);
        }
        Platform::BackgroundTasks::Threads().Post(std::move(job));
    }

    // True once every task posted so far has ended.
    bool AllDone()
    {
        std::lock_guard lock(mutex);
        std::erase_if(jobs, [](const auto& job) { return job->IsDone(); });
        return jobs.empty();
    }

private:
    std::mutex mutex;
    std::vector<std::shared_ptr<Platform::TaskJob>> jobs;
};

} // namespace TestSupport
