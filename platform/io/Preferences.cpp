/*
 * Keeps the preferences in one process-wide store that is reached through WithStore, which takes
 * the lock, loads the file when needed and runs the given action. Typed getters share GetAs and
 * typed setters share Set, which checks the value before the store is touched. Changes stay in
 * memory until Save writes the whole map. When the data folder moves, the next call replaces the
 * values in memory, saved or not, with those of the new file.
 */
#include "platform/io/Preferences.h"

#include "platform/core/Log.h"
#include "platform/io/DataFolder.h"
#include "platform/io/FileSystem.h"
#include "platform/io/PreferenceFile.h"

#include <mutex>

namespace Platform
{
namespace
{

using PreferenceFile::Value;
using PreferenceFile::Values;

// The mutex guards both other fields. The file is the path the values were loaded from; it starts
// empty, which equals no real path and so brings about the first load.
struct Store
{
    std::mutex mutex;
    std::filesystem::path file;
    Values values;
};

Store& TheStore()
{
    static Store store;
    return store;
}

Values ReadValues(const std::filesystem::path& file)
{
    std::error_code code;
    // A missing file is the ordinary first start, so it gives an empty store without a warning.
    if (!std::filesystem::exists(file, code))
    {
        return {};
    }
    std::string error;
    const auto text = ReadFileText(file, &error);
    if (!text)
    {
        Log::Warning("Preferences unreadable, starting empty: " + error);
        return {};
    }
    std::optional<Values> values = PreferenceFile::Read(*text);
    if (!values)
    {
        Log::Warning("Preferences corrupt, starting empty: " + file.string());
        return {};
    }
    return std::move(*values);
}

// Runs an action on the loaded store under its lock; loads on first use and
// whenever the data folder has moved.
template <class Action> auto WithStore(Action&& action)
{
    Store& store = TheStore();
    const std::filesystem::path file = DataFolder::Path() / Preferences::FileName;
    std::lock_guard lock(store.mutex);
    if (store.file != file)
    {
        RemoveStaleTemporaries(file.parent_path());
        store.values = ReadValues(file);
        // Set only after the load, so that a load that throws is tried again by the next call.
        store.file = file;
    }
    // The action runs with the lock held, and std::mutex is not recursive: an action must not call
    // anything that enters WithStore again.
    return action(store);
}

template <class T> T GetAs(std::string_view key, T defaultValue)
{
    return WithStore(
        [&](Store& store)
        {
            const auto found = store.values.find(key);
            // Kinds are not converted: a key set with SetInt gives GetFloat its default, even
            // where the number would fit.
            if (found == store.values.end() || !std::holds_alternative<T>(found->second))
            {
                return defaultValue;
            }
            // The copy is made under the lock, so a later change by another thread cannot affect
            // the result.
            return std::get<T>(found->second);
        });
}

// What the file could not hold is refused here, so a value never reads back
// other than it was set.
void Set(std::string_view key, Value value)
{
    const auto* text = std::get_if<std::string>(&value);
    const auto* number = std::get_if<float>(&value);
    if (!PreferenceFile::CanHoldText(key) || (text != nullptr && !PreferenceFile::CanHoldText(*text)))
    {
        Log::Warning("Preferences: refused a key or text that is not UTF-8");
        return;
    }
    if (number != nullptr && !PreferenceFile::CanHoldFloat(*number))
    {
        Log::Warning("Preferences: refused the value of " + std::string(key) +
                     ", which is not a finite number");
        return;
    }
    // The pointers text and number look into value, so neither may be used after this move.
    // Assigning also replaces the kind the key held before.
    WithStore([&](Store& store) { store.values.insert_or_assign(std::string(key), std::move(value)); });
}

} // namespace

int Preferences::GetInt(std::string_view key, int defaultValue)
{
    return GetAs<int>(key, defaultValue);
}
void Preferences::SetInt(std::string_view key, int value)
{
    Set(key, value);
}
float Preferences::GetFloat(std::string_view key, float defaultValue)
{
    return GetAs<float>(key, defaultValue);
}
void Preferences::SetFloat(std::string_view key, float value)
{
    Set(key, value);
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue)
{
    return GetAs<std::string>(key, std::string(defaultValue));
}

void Preferences::SetString(std::string_view key, std::string_view value)
{
    Set(key, std::string(value));
}

bool Preferences::HasKey(std::string_view key)
{
    return WithStore([&](Store& store) { return store.values.find(key) != store.values.end(); });
}

void Preferences::DeleteKey(std::string_view key)
{
    WithStore(
        [&](Store& store)
        {
            const auto found = store.values.find(key);
            if (found != store.values.end())
            {
                store.values.erase(found);
            }
        });
}

void Preferences::DeleteAll()
{
    // Going through WithStore loads the file first; otherwise a later first load would bring the
    // cleared values back.
    WithStore([](Store& store) { store.values.clear(); });
}

bool Preferences::Save()
{
    // The lock is held during the write, so the file shows the store at one moment and saves
    // within the process cannot overlap.
    return WithStore(
        [](Store& store)
        {
            RemoveStaleTemporaries(store.file.parent_path());
            std::string error;
            if (!WriteFileAtomically(store.file, PreferenceFile::Write(store.values), &error))
            {
                Log::Warning("Preferences not saved: " + error);
                return false;
            }
            return true;
        });
}

} // namespace Platform
