#pragma once
// AutoResetSignal: a signal one thread waits on and another sets.
//
// Set wakes one waiting thread, or lets the next Wait return at once when
// nobody waits yet; either way the signal falls back to unset as the waiter
// passes. Sets that pile up before a wait count as one. Safe from any thread.
#include <condition_variable>
#include <mutex>

namespace Platform
{

class AutoResetSignal
{
public:
    explicit AutoResetSignal(bool initiallySet = false) : isSet(initiallySet) {}
    AutoResetSignal(const AutoResetSignal&) = delete;
    AutoResetSignal& operator=(const AutoResetSignal&) = delete;

    void Set();
    // Blocks until the signal is set, then unsets it.
    void Wait();

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool isSet = false;
};

} // namespace Platform
