#pragma once
// SharedValue: a value written on one thread and read on others, each read
// a whole copy of the last write.
#include <mutex>
#include <utility>

template <typename T> class SharedValue
{
public:
    SharedValue() = default;
    explicit SharedValue(T value) : value(std::move(value)) {}

    T Get() const
    {
        std::lock_guard lock(mutex);
        return value;
    }
    void Set(T next)
    {
        std::lock_guard lock(mutex);
        value = std::move(next);
    }

private:
    mutable std::mutex mutex;
    T value{};
};
