#include "platform/io/Preferences.h"

#include "platform/core/Log.h"
#include "platform/io/DataFolder.h"
#include "platform/io/FileSystem.h"

#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <variant>

namespace Platform
{
namespace
{

using Value = std::variant<int, float, std::string>;

struct Store
{
    std::mutex mutex;
    std::filesystem::path file;
    std::map<std::string, Value, std::less<>> values;
};

Store& TheStore()
{
    static Store store;
    return store;
}

std::map<std::string, Value, std::less<>> ReadValues(const std::filesystem::path& file)
{
    std::map<std::string, Value, std::less<>> values;
    std::error_code code;
    if (!std::filesystem::exists(file, code))
    {
        return values;
    }
    std::string error;
    const auto text = ReadFileText(file, &error);
    if (!text)
    {
        Log::Warning("Preferences unreadable, starting empty: " + error);
        return values;
    }
    const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (!document.is_object())
    {
        Log::Warning("Preferences corrupt, starting empty: " + file.string());
        return values;
    }
    for (const auto& [key, value] : document.items())
    {
        if (value.is_number_integer() && value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
            value.get<std::int64_t>() <= std::numeric_limits<int>::max())
        {
            values[key] = value.get<int>();
        }
        else if (value.is_number_float())
        {
            values[key] = value.get<float>();
        }
        else if (value.is_string())
        {
            values[key] = value.get<std::string>();
        }
        else
        {
            Log::Warning("Preferences: skipped the unusable value of " + key);
        }
    }
    return values;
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
        store.file = file;
    }
    return action(store);
}

template <class T> T GetAs(std::string_view key, T defaultValue)
{
    return WithStore(
        [&](Store& store)
        {
            const auto found = store.values.find(key);
            if (found == store.values.end() || !std::holds_alternative<T>(found->second))
            {
                return defaultValue;
            }
            return std::get<T>(found->second);
        });
}

void Set(std::string_view key, Value value)
{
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
    WithStore([](Store& store) { store.values.clear(); });
}

bool Preferences::Save()
{
    return WithStore(
        [](Store& store)
        {
            nlohmann::json document = nlohmann::json::object();
            for (const auto& entry : store.values)
            {
                std::visit([&](const auto& held) { document[entry.first] = held; }, entry.second);
            }
            RemoveStaleTemporaries(store.file.parent_path());
            std::string error;
            // Invalid UTF-8 in a key or text is replaced rather than failing the whole save.
            const std::string text = document.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
            if (!WriteFileAtomically(store.file, text, &error))
            {
                Log::Warning("Preferences not saved: " + error);
                return false;
            }
            return true;
        });
}

} // namespace Platform
