#pragma once
// Shell: handing things to the desktop.
//
// Open passes one target to the desktop's default handler (xdg-open, run
// directly, no shell): an absolute path of an existing file, or a "mailto:"
// address. Anything else (relative paths, which the opener could take for
// options, other schemes) is refused with a warning. Web addresses go through
// Network::OpenUrl, which hands them here once their scheme is checked.
// Tests and other platforms replace the opener.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace Platform
{

class Shell
{
public:
    using Opener = std::function<bool(const std::string& target)>;

    // True when the handler was started.
    static bool OpenFile(const std::filesystem::path& path);
    static bool OpenMail(std::string_view address);
    // A web address whose scheme Network::OpenUrl has checked already.
    static bool OpenWebAddress(std::string_view url);

    // Replaces the opener; an empty function restores xdg-open.
    static void SetOpener(Opener opener);

    // The user's desktop folder: XDG_DESKTOP_DIR when set and absolute, else
    // ~/Desktop (the home folder itself when that does not exist).
    static std::filesystem::path DesktopFolder();
};

} // namespace Platform
