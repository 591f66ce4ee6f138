#pragma once
// Captures the platform log for the lifetime of the object, so tests can
// assert expected messages instead of printing them.
#include "platform/core/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace TestSupport
{

struct LogEntry
{
    Platform::LogLevel level = Platform::LogLevel::Info;
    std::string message;
};

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    // True when some entry at this level contains the text.
    bool Contains(Platform::LogLevel level, const std::string& text) const;
    bool Contains(const std::string& text) const;
    void Clear();

private:
    mutable std::mutex mutex;
    std::vector<LogEntry> entries;
    Platform::Log::Sink previous;
};

} // namespace TestSupport
