/*
 * Sends each message to a replaceable sink, or to standard error when the sink is empty. The level
 * functions all forward to Write, which shares one mutex with SetSink.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>

namespace Platform
{
namespace
{

// Function-local statics are built on first use, so logging works even during another file's
// static initialisation.
std::mutex& SinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

Log::Sink& CurrentSink()
{
    static Log::Sink sink;
    return sink;
}

void WriteToStandardError(LogLevel level, const std::string& message)
{
    // The level name is a view, so its length is passed as the precision instead of relying on a
    // terminator.
    std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(LogLevelName(level).size()),
                 LogLevelName(level).data(), message.c_str());
}

} // namespace

std::string_view LogLevelName(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    case LogLevel::Exception:
        return "exception";
    }
    return "unknown";
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }
void Log::Exception(std::string_view message) { Write(LogLevel::Exception, message); }

void Log::Write(LogLevel level, std::string_view message)
{
    const std::string text(message);
    Sink sink;
    {
        std::lock_guard lock(SinkMutex());
        // Calling a copy outside the lock lets a sink log or call SetSink without deadlock. A sink
        // just replaced may still get a message already under way.
        sink = CurrentSink();
    }
    if (sink)
    {
        sink(level, text);
    }
    else
    {
        WriteToStandardError(level, text);
    }
}

Log::Sink Log::SetSink(Sink sink)
{
    std::lock_guard lock(SinkMutex());
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

} // namespace Platform
