#pragma once
// The result code of every asynchronous load or download. The values are
// fixed, and the name of a value is shown to the player in error texts.
#include <cstdint>
#include <string>

enum class FileStatus : std::int32_t
{
    // Bad argument, request error, empty or unusable result.
    Fail = -1,
    // Not finished yet: the value callers preset while they wait.
    Download = 0,
    // A value is delivered.
    Success = 1,
    // The stall timer ran out.
    TimeOut = 2,
    // No network and nothing cached (set by callers).
    NoInternet = 3,
    // No such built-in resource, an empty download, or a file-system error on save.
    NotFound = 4,
    // An unexpected error was caught.
    Exception = 5,
};

// The value's name ("Success", "TimeOut"); the number for a value outside the list.
std::string FileStatusName(FileStatus status);
