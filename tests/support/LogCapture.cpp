/*
 * Puts a recording sink into the platform log and hands the earlier one back on destruction, so
 * nested captures must end in reverse order. The sink and the readers take the same mutex around
 * the shared entries.
 */
#include "tests/support/LogCapture.h"

namespace TestSupport
{

LogCapture::LogCapture()
{
    // The sink holds this object's address until the destructor replaces it.
    previous = Platform::Log::SetSink([this](Platform::LogLevel level, const std::string& message) {
        std::lock_guard lock(mutex);
        entries.push_back({level, message});
    });
}

LogCapture::~LogCapture() { Platform::Log::SetSink(std::move(previous)); }

// Returns a copy, which stays valid after the lock is released.
std::vector<LogEntry> LogCapture::Entries() const
{
    std::lock_guard lock(mutex);
    return entries;
}

bool LogCapture::Contains(Platform::LogLevel level, const std::string& text) const
{
    std::lock_guard lock(mutex);
    for (const auto& entry : entries)
    {
        if (entry.level == level && entry.message.find(text) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

bool LogCapture::Contains(const std::string& text) const
{
    std::lock_guard lock(mutex);
    for (const auto& entry : entries)
    {
        if (entry.message.find(text) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

void LogCapture::Clear()
{
    std::lock_guard lock(mutex);
    entries.clear();
}

} // namespace TestSupport
