/*
 * Pairs a mutex-guarded flag with a condition variable, so a Set made before Wait is not lost.
 */
#include "platform/core/AutoResetSignal.h"

namespace Platform
{

void AutoResetSignal::Set()
{
    {
        std::lock_guard lock(mutex);
        isSet = true;
    }
    changed.notify_one();
}

void AutoResetSignal::Wait()
{
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return isSet; });
    isSet = false;
}

} // namespace Platform
