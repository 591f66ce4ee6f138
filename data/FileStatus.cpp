/*
 * Maps a result code to its text; without a default label, compilers can warn about a listed value
 * that has no case.
 */
#include "data/FileStatus.h"

std::string FileStatusName(FileStatus status)
{
    switch (status)
    {
    case FileStatus::Fail:
        return "Fail";
    case FileStatus::Download:
        return "Download";
    case FileStatus::Success:
        return "Success";
    case FileStatus::TimeOut:
        return "TimeOut";
    case FileStatus::NoInternet:
        return "NoInternet";
    case FileStatus::NotFound:
        return "NotFound";
    case FileStatus::Exception:
        return "Exception";
    }
    // A code of 7 gets here and gives "7".
    return std::to_string(static_cast<std::int32_t>(status));
}
