/*
 * Hands files, mail addresses and web addresses to xdg-open, or to a replacement opener when one
 * is set. The open calls meet in Run, which picks between the two. With xdg-open, true means only
 * that the program was started, not that the target was opened.
 */
#include "platform/io/Shell.h"

#include "platform/core/Log.h"

#include <cstdlib>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace Platform
{

namespace
{

bool SpawnOpener(const std::string& target)
{
    std::string program = "xdg-open";
    std::string argument = target;
    // posix_spawnp wants pointers to non-const characters and a closing null, hence the local
    // strings. No shell parses the target, so it arrives as one argument, spaces included.
    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0)
    {
        Log::Warning("Cannot start xdg-open for: " + target);
        return false;
    }
    // The handler may take a while; reap the opener off the main thread.
    std::thread(
        [child]
        {
            // Without this wait the finished child would remain a zombie. The thread can outlive
            // the call, so it captures the pid by value.
            int status = 0;
            ::waitpid(child, &status, 0);
        })
        .detach();
    return true;
}

std::mutex& OpenerMutex()
{
    static std::mutex mutex;
    return mutex;
}

Shell::Opener& CurrentOpener()
{
    static Shell::Opener opener;
    return opener;
}

bool Run(const std::string& target)
{
    Shell::Opener opener;
    {
        std::lock_guard lock(OpenerMutex());
        // Copied so that the opener runs without the lock; it may then take long or call SetOpener
        // itself without a deadlock.
        opener = CurrentOpener();
    }
    return opener ? opener(target) : SpawnOpener(target);
}

} // namespace

bool Shell::OpenFile(const std::filesystem::path& path)
{
    std::error_code error;
    // An absolute path starts with "/", so xdg-open cannot mistake it for an option.
    if (!path.is_absolute() || !std::filesystem::is_regular_file(path, error))
    {
        Log::Warning("Refused to open the file: " + path.string());
        return false;
    }
    return Run(path.string());
}

bool Shell::OpenMail(std::string_view address)
{
    if (!address.starts_with("mailto:"))
    {
        Log::Warning("Refused to open the address: " + std::string(address));
        return false;
    }
    return Run(std::string(address));
}

bool Shell::OpenWebAddress(std::string_view url)
{
    return Run(std::string(url));
}

void Shell::SetOpener(Opener opener)
{
    std::lock_guard lock(OpenerMutex());
    CurrentOpener() = std::move(opener);
}

std::filesystem::path Shell::DesktopFolder()
{
    if (const char* desktop = std::getenv("XDG_DESKTOP_DIR"); desktop != nullptr)
    {
        std::filesystem::path folder(desktop);
        // An absolute folder is taken even if it does not exist; a relative one is passed over in
        // favour of HOME.
        if (folder.is_absolute())
        {
            return folder;
        }
    }
    const char* home = std::getenv("HOME");
    std::filesystem::path base = home != nullptr && home[0] == '/' ? std::filesystem::path(home)
                                                                   : std::filesystem::temp_directory_path();
    std::error_code error;
    if (std::filesystem::is_directory(base / "Desktop", error))
    {
        return base / "Desktop";
    }
    // With HOME=/home/user and no Desktop folder there, the result is /home/user itself.
    return base;
}

} // namespace Platform
