/*
 * Maps a relative resource path to a file under the assets folder and reads it. Find checks the
 * text of the path, looks for the exact file, then for one with a matching stem, and finally
 * checks where the result really lies. Exists and the two readers build on Find, so a refused path
 * looks to them like a missing one. The root is worked out on each call, and a folder chosen with
 * SetRoot is shared under a mutex.
 */
#include "platform/io/Resources.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace Platform
{
namespace
{

std::mutex& RootMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Callers must hold RootMutex. An empty path means that no folder has been chosen.
std::filesystem::path& ChosenRoot()
{
    static std::filesystem::path root;
    return root;
}

std::filesystem::path FromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    // Unset and empty variables both give an empty path, which Root takes as not set and passes
    // over.
    return (value == nullptr || *value == '\0') ? std::filesystem::path() : std::filesystem::path(value);
}

// The installed layout keeps assets beside the executable; a build tree
// falls back to the source folder it was built from.
std::filesystem::path NextToExecutable()
{
    std::error_code code;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", code);
    // An executable at /opt/app/run gives /opt/app/assets. If the link cannot be read, "assets" is
    // relative to the working directory.
    const std::filesystem::path beside =
        code ? std::filesystem::path("assets") : executable.parent_path() / "assets";
#ifdef TT_SOURCE_ASSETS
    if (!std::filesystem::is_directory(beside, code))
    {
        return TT_SOURCE_ASSETS;
    }
#endif
    return beside;
}

// Only plain relative paths made of ordinary names reach the file system.
bool IsSafeResourcePath(std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
    {
        return false;
    }
    // Whole parts are compared, so "a/../b" is refused while "a..b" passes.
    for (const auto& part : std::filesystem::path(path))
    {
        if (part == "..")
        {
            return false;
        }
    }
    return true;
}

std::optional<std::filesystem::path> FindByStem(const std::filesystem::path& wanted)
{
    std::error_code code;
    const std::filesystem::path folder = wanted.parent_path();
    if (!std::filesystem::is_directory(folder, code))
    {
        return std::nullopt;
    }
    std::vector<std::filesystem::path> matches;
    for (const auto& entry : std::filesystem::directory_iterator(folder, code))
    {
        // The stem drops only the last extension, so "song.v2" finds "song.v2.ogg" but "song" does
        // not.
        if (entry.is_regular_file(code) && entry.path().stem() == wanted.filename() &&
            entry.path().has_extension())
        {
            matches.push_back(entry.path());
        }
    }
    if (matches.empty())
    {
        return std::nullopt;
    }
    // Directory order is unspecified; taking the smallest path makes the choice repeatable, with
    // click.ogg before click.wav.
    return *std::min_element(matches.begin(), matches.end());
}

} // namespace

std::filesystem::path Resources::Root()
{
    {
        std::lock_guard lock(RootMutex());
        if (!ChosenRoot().empty())
        {
            // The result is a copy made under the lock, so a later SetRoot does not disturb the
            // caller.
            return ChosenRoot();
        }
    }
    for (const char* name : {"TT_ASSETS", "TT_TEST_ASSETS"})
    {
        std::filesystem::path root = FromEnvironment(name);
        if (!root.empty())
        {
            return root;
        }
    }
    return NextToExecutable();
}

void Resources::SetRoot(std::filesystem::path folder)
{
    std::lock_guard lock(RootMutex());
    ChosenRoot() = std::move(folder);
}

std::optional<std::filesystem::path> Resources::Find(std::string_view resourcePath)
{
    if (!IsSafeResourcePath(resourcePath))
    {
        Log::Warning("Refused resource path: " + std::string(resourcePath));
        return std::nullopt;
    }
    const std::filesystem::path root = Root();
    // Appending an absolute path with "/" would discard root, so the right-hand side must be
    // relative.
    const std::filesystem::path wanted = root / std::filesystem::path(resourcePath).relative_path();
    std::error_code code;
    std::optional<std::filesystem::path> found;
    if (std::filesystem::is_regular_file(wanted, code))
    {
        found = wanted;
    }
    else
    {
        found = FindByStem(wanted);
    }
    // A link inside the assets folder can point elsewhere, which the text check cannot see; this
    // one resolves links first.
    if (found && !IsInsideFolder(root, *found))
    {
        Log::Warning("Refused resource path outside the assets folder: " + std::string(resourcePath));
        return std::nullopt;
    }
    return found;
}

bool Resources::Exists(std::string_view resourcePath)
{
    return Find(resourcePath).has_value();
}

std::optional<Bytes> Resources::ReadBytes(std::string_view resourcePath)
{
    const auto path = Find(resourcePath);
    return path ? ReadFileBytes(*path) : std::nullopt;
}

std::optional<std::string> Resources::ReadText(std::string_view resourcePath)
{
    const auto path = Find(resourcePath);
    return path ? ReadFileText(*path) : std::nullopt;
}

} // namespace Platform
