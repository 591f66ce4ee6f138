#pragma once
// The application's persistent data folder: where the preference store, the
// save file and the download cache live.
//
// By default it is $XDG_DATA_HOME/tempotrail, or ~/.local/share/tempotrail
// when XDG_DATA_HOME is unset or not absolute. Start-up options and tests set
// another folder with SetPath. The folder is created on first use.
#include <filesystem>

namespace Platform
{

class DataFolder
{
public:
    // The folder, created when missing (a creation failure is logged as a
    // warning; later file operations then report their own errors).
    static std::filesystem::path Path();
    // Replaces the folder; an empty path restores the default.
    static void SetPath(std::filesystem::path folder);
    static std::filesystem::path DefaultPath();
};

} // namespace Platform
