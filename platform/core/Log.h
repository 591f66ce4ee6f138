#pragma once
// The platform log: four levels, written to standard error by default.
// Tests replace the sink to capture and assert expected messages.
#include <functional>
#include <string>
#include <string_view>

namespace Platform
{

enum class LogLevel
{
    Info,
    Warning,
    Error,
    Exception,
};

std::string_view LogLevelName(LogLevel level);

class Log
{
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Exception(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Replaces the sink and returns the previous one; an empty sink restores
    // the standard error writer. Safe from any thread.
    static Sink SetSink(Sink sink);
};

} // namespace Platform
