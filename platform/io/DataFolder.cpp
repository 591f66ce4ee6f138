/*
 * Works out where persistent data lives and creates that folder on demand. A folder given to
 * SetPath wins over the one derived from the environment; the choice and the last folder created
 * share one state, guarded by a mutex.
 */
#include "platform/io/DataFolder.h"

#include "platform/core/Log.h"

#include <cstdlib>
#include <mutex>

namespace Platform
{
namespace
{

struct FolderState
{
    std::mutex mutex;
    std::filesystem::path chosen;
    // The last folder Path created or found; while the answer stays the same, the file system is
    // not asked again.
    std::filesystem::path created;
};

FolderState& State()
{
    static FolderState state;
    return state;
}

std::filesystem::path AbsoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
    {
        return {};
    }
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path();
}

} // namespace

std::filesystem::path DataFolder::DefaultPath()
{
    std::filesystem::path base = AbsoluteFromEnvironment("XDG_DATA_HOME");
    if (base.empty())
    {
        const std::filesystem::path home = AbsoluteFromEnvironment("HOME");
        base = home.empty() ? std::filesystem::temp_directory_path() : home / ".local" / "share";
    }
    return base / "tempotrail";
}

std::filesystem::path DataFolder::Path()
{
    FolderState& state = State();
    std::lock_guard lock(state.mutex);
    // The default is derived afresh on each call, so a changed environment variable takes effect.
    std::filesystem::path folder = state.chosen.empty() ? DefaultPath() : state.chosen;
    if (state.created != folder)
    {
        std::error_code code;
        std::filesystem::create_directories(folder, code);
        if (code)
        {
            Log::Warning("Cannot create the data folder " + folder.string() + ": " + code.message());
        }
        else
        {
            // Kept only on success, so a failed creation is tried again on the next call.
            state.created = folder;
        }
    }
    return folder;
}

void DataFolder::SetPath(std::filesystem::path folder)
{
    FolderState& state = State();
    std::lock_guard lock(state.mutex);
    state.chosen = std::move(folder);
}

} // namespace Platform
