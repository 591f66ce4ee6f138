#include "platform/text/Locale.h"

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

// Sets the three locale variables for one test and restores them after.
class LocaleEnvironment : public ::testing::Test
{
protected:
    LocaleEnvironment()
    {
        for (const char* name : kNames)
        {
            const char* value = std::getenv(name);
            saved.push_back(value == nullptr ? std::nullopt : std::optional<std::string>(value));
        }
    }
    ~LocaleEnvironment() override
    {
        for (std::size_t i = 0; i < saved.size(); ++i)
        {
            Set(kNames[i], saved[i]);
        }
    }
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

    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved;
};

TEST_F(LocaleEnvironment, TheFirstNonEmptyVariableWins)
{
    Set("LC_ALL", "");
    Set("LC_MESSAGES", "ja_JP.UTF-8");
    Set("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(Platform::SystemLocale().language, "ja");

    Set("LC_ALL", "ko_KR");
    EXPECT_EQ(Platform::SystemLocale().language, "ko");

    Set("LC_ALL", std::nullopt);
    Set("LC_MESSAGES", std::nullopt);
    EXPECT_EQ(Platform::SystemLocaleName(), "fr_FR.UTF-8");

    Set("LANG", std::nullopt);
    EXPECT_EQ(Platform::SystemLocale().language, "");
}

} // namespace
