#pragma once
// The key-value preference store: 32-bit integers, single-precision floats
// and strings under text keys, kept in one JSON file, "preferences.json", in
// the persistent data folder (its format: PreferenceFile.h).
//
// The file is read on first use (and again when the data folder changes);
// changes stay in memory until Save, which replaces the file atomically. An
// unreadable or corrupt file starts an empty store with a warning. Loading
// and saving also sweep the folder of the temporary files that killed saves
// left. A key holds one kind of value: reading it as another kind gives the
// default. A value always reads back as it was set: a float that is not
// finite, and a key or text that is not UTF-8, are refused with a warning and
// change nothing. Safe from any thread.
#include <string>
#include <string_view>

namespace Platform
{

class Preferences
{
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the store to its file. False (with a warning logged) when the
    // file cannot be written; the previous file then stays as it was.
    static bool Save();

    static constexpr std::string_view FileName = "preferences.json";
};

} // namespace Platform
