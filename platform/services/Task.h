#pragma once
// Task: the answer of an outside service that comes later, on a thread of
// the service's own.
//
// A task is pending until its source settles it, once, as canceled, faulted
// (with a tree of failures, some carrying a messaging error code) or
// completed (with a result, which may be absent: "completed with no
// result"). Later settles are ignored. ContinueWith runs its action on the
// thread that settles the task, after the state is visible; on a task that
// is already settled it runs at once on the calling thread. Actions run in
// the order they were added. A task whose source is dropped unsettled stays
// pending for ever (a service that never answers).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Platform
{

enum class TaskStatus
{
    Pending,
    Canceled,
    Faulted,
    Completed,
};

// The error codes a messaging failure may carry.
enum class MessagingError
{
    Unknown = 1,
    MissingDeviceId = 2,
    ServiceNotAvailable = 3,
    InvalidTopicName = 4,
    TooManyTopics = 5,
    NotAllowed = 6,
};

std::string MessagingErrorName(MessagingError error);

// One failure; an aggregate failure holds others.
struct TaskFailure
{
    std::string message;
    std::optional<MessagingError> messagingError;
    std::vector<TaskFailure> inner;
};

// The leaves of a failure tree, depth first: what a caller logs one by one.
std::vector<TaskFailure> FlattenFailures(const std::vector<TaskFailure>& failures);

template <typename T = std::monostate> class TaskSource;

template <typename T = std::monostate> class Task
{
public:
    // A task that is already completed, canceled or faulted.
    static Task FromResult(std::optional<T> result)
    {
        TaskSource<T> source;
        source.SetResult(std::move(result));
        return source.task();
    }
    static Task Canceled()
    {
        TaskSource<T> source;
        source.SetCanceled();
        return source.task();
    }
    static Task Faulted(std::vector<TaskFailure> failures)
    {
        TaskSource<T> source;
        source.SetFaulted(std::move(failures));
        return source.task();
    }
    // Pending for ever.
    static Task Never() { return TaskSource<T>().task(); }

    TaskStatus Status() const
    {
        std::lock_guard lock(state->mutex);
        return state->status;
    }
    bool IsCompleted() const { return Status() == TaskStatus::Completed; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsSettled() const { return Status() != TaskStatus::Pending; }

    // The result of a completed task (absent otherwise, or when it completed
    // with none).
    std::optional<T> Result() const
    {
        std::lock_guard lock(state->mutex);
        return state->result;
    }
    // The failure tree of a faulted task, and its leaves.
    std::vector<TaskFailure> Failures() const
    {
        std::lock_guard lock(state->mutex);
        return state->failures;
    }
    std::vector<TaskFailure> FlattenedFailures() const { return FlattenFailures(Failures()); }

    void ContinueWith(std::function<void(const Task&)> action) const
    {
        {
            std::lock_guard lock(state->mutex);
            if (state->status == TaskStatus::Pending)
            {
                state->continuations.push_back(std::move(action));
                return;
            }
        }
        action(*this);
    }

private:
    friend class TaskSource<T>;
    struct State
    {
        mutable std::mutex mutex;
        TaskStatus status = TaskStatus::Pending;
        std::optional<T> result;
        std::vector<TaskFailure> failures;
        std::vector<std::function<void(const Task&)>> continuations;
    };
    explicit Task(std::shared_ptr<State> state) : state(std::move(state)) {}

    std::shared_ptr<State> state;
};

// The settling side of one task, held by the service.
template <typename T> class TaskSource
{
public:
    TaskSource() : state(std::make_shared<typename Task<T>::State>()) {}

    Task<T> task() const { return Task<T>(state); }

    // Each returns false when the task was settled already.
    bool SetResult(std::optional<T> result) { return Settle(TaskStatus::Completed, std::move(result), {}); }
    bool SetCanceled() { return Settle(TaskStatus::Canceled, std::nullopt, {}); }
    bool SetFaulted(std::vector<TaskFailure> failures)
    {
        return Settle(TaskStatus::Faulted, std::nullopt, std::move(failures));
    }

private:
    bool Settle(TaskStatus status, std::optional<T> result, std::vector<TaskFailure> failures)
    {
        std::vector<std::function<void(const Task<T>&)>> actions;
        {
            std::lock_guard lock(state->mutex);
            if (state->status != TaskStatus::Pending)
            {
                return false;
            }
            state->status = status;
            state->result = std::move(result);
            state->failures = std::move(failures);
            actions.swap(state->continuations);
        }
        const Task<T> settled(state);
        for (auto& action : actions)
        {
            action(settled);
        }
        return true;
    }

    std::shared_ptr<typename Task<T>::State> state;
};

} // namespace Platform
