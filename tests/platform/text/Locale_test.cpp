/*
 * Checks how a locale name splits into language, script and territory, and which environment
 * variable supplies the system's name. The first test is a table over the parser alone. The second
 * changes LC_ALL, LC_MESSAGES and LANG in steps that build on one another, so their order matters.
 */
#include "platform/text/Locale.h"
#include "tests/support/LocaleEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace
{

using Platform::ParseLocale;

TEST(Locale, ParsesPosixAndDashedNames)
{
    struct Case
    {
        const char* name;
        const char* language;
        const char* script;
        const char* territory;
    };
    // Encoding and modifier are dropped, so sr_RS@latin yields no script, and hans is returned as
    // Hans. A name without a usable language, such as C or 12_34, gives three empty strings.
    const std::vector<Case> cases = {
        {"zh_TW.UTF-8", "zh", "", "TW"},
        {"zh_Hant_HK", "zh", "Hant", "HK"},
        {"zh-hans", "zh", "Hans", ""},
        {"pt_BR.utf8@euro", "pt", "", "BR"},
        {"sr_RS@latin", "sr", "", "RS"},
        {"de", "de", "", ""},
        {"C", "", "", ""},
        {"C.UTF-8", "", "", ""},
        {"POSIX", "", "", ""},
        {"", "", "", ""},
        {"12_34", "", "", ""},
    };
    for (const Case& c : cases)
    {
        const Platform::Locale locale = ParseLocale(c.name);
        EXPECT_EQ(locale.language, c.language) << c.name;
        EXPECT_EQ(locale.script, c.script) << c.name;
        EXPECT_EQ(locale.territory, c.territory) << c.name;
    }
}

TEST(Locale, TheFirstNonEmptyVariableWins)
{
    using TestSupport::LocaleEnvironment;
    LocaleEnvironment environment;
    // An empty variable counts as unset, so the lookup goes on to LC_MESSAGES.
    LocaleEnvironment::Set("LC_ALL", "");
    LocaleEnvironment::Set("LC_MESSAGES", "ja_JP.UTF-8");
    LocaleEnvironment::Set("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(Platform::SystemLocale().language, "ja");

    LocaleEnvironment::Set("LC_ALL", "ko_KR");
    EXPECT_EQ(Platform::SystemLocale().language, "ko");

    LocaleEnvironment::Set("LC_ALL", std::nullopt);
    LocaleEnvironment::Set("LC_MESSAGES", std::nullopt);
    EXPECT_EQ(Platform::SystemLocaleName(), "fr_FR.UTF-8");

    LocaleEnvironment::Set("LANG", std::nullopt);
    EXPECT_EQ(Platform::SystemLocale().language, "");
}

} // namespace
