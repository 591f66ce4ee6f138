#pragma once
// The language the machine's user reads, from the desktop's locale settings.
//
// The message locale is the first non-empty one of the environment variables
// LC_ALL, LC_MESSAGES and LANG, the order in which the C library consults
// them. Its name has the form language[_territory][.codeset][@modifier]
// ("zh_TW.UTF-8"); "-" is accepted in place of "_", and a four-letter part
// after the language is a script ("zh_Hant_TW"). "C" and "POSIX" name no
// language.
#include <string>
#include <string_view>

namespace Platform
{

struct Locale
{
    // Lower case ("zh"); empty when the locale names no language.
    std::string language;
    // Title case ("Hant"); empty when not given.
    std::string script;
    // Upper case ("TW"); empty when not given.
    std::string territory;
};

Locale ParseLocale(std::string_view name);

// The message locale's name as the environment gives it ("" when unset).
std::string SystemLocaleName();
Locale SystemLocale();

} // namespace Platform
