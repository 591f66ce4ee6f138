/*
 * Turns a locale name into language, script and territory, and finds that name in the environment.
 * The name loses everything from the first "." or "@", is split at "_" and "-", and its parts are
 * then read in order; a name whose first part cannot be a language gives an empty Locale.
 */
#include "platform/text/Locale.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Platform
{

namespace
{

bool IsLetters(std::string_view part)
{
    return !part.empty() &&
           std::all_of(part.begin(), part.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Cased(std::string_view part, bool upperFirst, bool upperRest)
{
    std::string out;
    for (std::size_t i = 0; i < part.size(); ++i)
    {
        const bool upper = i == 0 ? upperFirst : upperRest;
        out.push_back(upper ? Upper(part[i]) : Lower(part[i]));
    }
    return out;
}

} // namespace

Locale ParseLocale(std::string_view name)
{
    // The codeset and the modifier say nothing of the language.
    name = name.substr(0, name.find_first_of(".@"));
    std::vector<std::string_view> parts;
    while (!name.empty())
    {
        // An empty part, as in "zh__TW", is kept here and skipped below; a trailing separator adds
        // none.
        const std::size_t cut = name.find_first_of("_-");
        parts.push_back(name.substr(0, cut));
        name = cut == std::string_view::npos ? std::string_view() : name.substr(cut + 1);
    }

    Locale locale;
    // The three-letter limit also turns "POSIX" away, while "C" needs its own test.
    if (parts.empty() || !IsLetters(parts[0]) || parts[0].size() > 3 || parts[0] == "C")
    {
        return locale;
    }
    locale.language = Cased(parts[0], false, false);
    for (std::size_t i = 1; i < parts.size(); ++i)
    {
        const std::string_view part = parts[i];
        // A script counts only before a territory: "zh-hant-tw" gives "zh", "Hant" and "TW". Parts
        // after the territory are ignored.
        if (part.size() == 4 && IsLetters(part) && locale.script.empty() && locale.territory.empty())
        {
            locale.script = Cased(part, true, false);
        }
        else if (locale.territory.empty() && !part.empty())
        {
            locale.territory = Cased(part, true, true);
        }
    }
    return locale;
}

std::string SystemLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        // A variable set to nothing counts as unset, so the next one is asked.
        if (value != nullptr && value[0] != '\0')
        {
            return value;
        }
    }
    return {};
}

Locale SystemLocale()
{
    return ParseLocale(SystemLocaleName());
}

} // namespace Platform
