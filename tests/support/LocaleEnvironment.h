#pragma once
// Sets the desktop's locale variables (LC_ALL, LC_MESSAGES, LANG) for the
// lifetime of the object and restores them after.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport
{

class LocaleEnvironment
{
public:
    LocaleEnvironment()
    {
        for (const char* name : kNames)
        {
            const char* value = std::getenv(name);
            saved.push_back(value == nullptr ? std::nullopt : std::optional<std::string>(value));
        }
    }
    ~LocaleEnvironment()
    {
        for (std::size_t i = 0; i < saved.size(); ++i)
        {
            Set(kNames[i], saved[i]);
        }
    }
    LocaleEnvironment(const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

    // Sets a variable, or unsets it with nullopt.
    static void Set(const char* name, const std::optional<std::string>& value)
    {
        if (value)
        {
            setenv(name, value->c_str(), 1);
        }
        else
        {
            unsetenv(name);
        }
    }
    // The whole message locale: LC_ALL set, the others unset.
    static void SetLocale(const std::string& value)
    {
        Set("LC_ALL", value);
        Set("LC_MESSAGES", std::nullopt);
        Set("LANG", std::nullopt);
    }

private:
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved;
};

} // namespace TestSupport
