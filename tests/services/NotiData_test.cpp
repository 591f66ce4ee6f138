/*
 * Checks a single notification record: its JSON form, the texts and fire time its constructor
 * settles, and the two questions asked of it later, when it fires and whether its gift can be
 * taken. The fire time lives in the record and also in the preferences under the name of the id,
 * so the tests compare both places. Times are measured against a replaceable clock that the
 * fixture holds still, which makes the limits exact.
 */
#include "data/DateTimeConverter.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Preferences.h"
#include "services/NotiData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Platform::Preferences;

namespace
{

using TimePoint = DateTimeConverter::TimePoint;
using std::chrono::hours;
using std::chrono::minutes;

TimePoint At(const char* text)
{
    return DateTimeConverter::ToDateTime(text);
}

// A preference store of its own and a clock at 2026-06-01 20:00.
class NotiDataTest : public ::testing::Test
{
protected:
    NotiDataTest()
    {
        Platform::DataFolder::SetPath(folder.Path());
        Preferences::DeleteAll();
        // The clock reads the member at each call, so it follows the fixture's time. It also holds
        // a pointer to the fixture, which is why the destructor takes it away again.
        DateTimeConverter::clock = [this]
        {
            return now;
        };
    }
    ~NotiDataTest() override
    {
        DateTimeConverter::clock = nullptr;
        Preferences::DeleteAll();
        Platform::DataFolder::SetPath({});
    }

    TestSupport::TempFolder folder;
    TestSupport::LogCapture capture;
    TimePoint now = At("2026-06-01 20:00:00");
};

} // namespace

TEST_F(NotiDataTest, JsonHoldsTheKeysInTheirOrderAndReadsBack)
{
    NotiData record;
    // The text is compared as a whole, so the order of the keys and the default values are both
    // part of what is kept.
    EXPECT_EQ(record.ToJson(), "{\"name\":\"\",\"id\":0,\"title\":\"Let's play!\",\"message\":\"Free gift "
                               "available! Check it!\",\"hour\":0,\"minute\":0,\"time\":\"1999-01-01 "
                               "00:00:00\",\"rewardType\":0,\"rewardValue\":30}");

    record.name = "Remider_Two";
    record.id = NotifiId::RemiderTwo;
    record.hour = 10;
    record.minute = 5;
    record.rewardType = RewardType::Stage;
    record.rewardValue = 7;
    std::string error;
    const auto read = NotiData::Read(record.ToJson(), error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(*read, record);

    // Missing keys keep their defaults.
    const auto sparse = NotiData::Read("{\"id\":14}", error);
    ASSERT_TRUE(sparse.has_value());
    EXPECT_EQ(sparse->id, NotifiId::Unlock_4);
    EXPECT_EQ(sparse->title, "Let's play!");
    EXPECT_EQ(sparse->rewardValue, 30);
}

TEST_F(NotiDataTest, TheConstructorFillsEmptyTextsAndWritesTheFireTime)
{
    // Empty texts get the constructor's own wording, not the member defaults of a plain record
    // such as "Let's play!". Building the record also writes its fire time to the preferences, so
    // creating one is not free of side effects.
    const NotiData gift(NotifiId::Unlock_3, RewardType::Stage, 4, At("2026-06-02 08:00:00"), "", "");
    EXPECT_EQ(gift.title, "Hourly Gift");
    EXPECT_EQ(gift.message, "Check it now!");
    EXPECT_EQ(gift.time, "2026-06-02 08:00:00");
    EXPECT_EQ(Preferences::GetString("Unlock_3"), "2026-06-02 08:00:00");
    const NotiData titled(NotifiId::Cloud, RewardType::Coin, 1, now, "T", "M");
    EXPECT_EQ(titled.title, "T");
    EXPECT_EQ(titled.message, "M");
}

TEST_F(NotiDataTest, TheTimerSeedsItsFireTimeFromThePreference)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> stored;
        TimePoint expected;
        bool writtenBack;
    };
    // With 2 h 15 min set on the record and the clock at 20:00, an empty preference gives 20:05,
    // whatever the record's own interval is. An unreadable time or one 25 hours old starts a new
    // interval, 22:15. One 23 hours old, 21:00 the day before, is kept, as is one still ahead,
    // 23:00.
    const std::vector<Case> cases = {
        {"empty", std::nullopt, now + minutes(5), true},
        {"unparsable", "soon", now + hours(2) + minutes(15), true},
        {"25 hours old", DateTimeConverter::ToText(now - hours(25)), now + hours(2) + minutes(15), true},
        {"23 hours old", DateTimeConverter::ToText(now - hours(23)), now - hours(23), false},
        {"ahead", DateTimeConverter::ToText(now + hours(3)), now + hours(3), false},
    };
    for (const Case& test : cases)
    {
        // Some cases write a time back, which the next one would otherwise find.
        Preferences::DeleteAll();
        if (test.stored)
        {
            Preferences::SetString("Timer", *test.stored);
        }
        // A plain record has id 0, the Timer, so no id needs to be set here.
        NotiData timer;
        timer.hour = 2;
        timer.minute = 15;
        EXPECT_EQ(timer.TimeClamp(), test.expected) << test.name;
        // TimeClamp fills this member as it answers, so the check has to follow the call.
        EXPECT_EQ(timer.time, DateTimeConverter::ToText(test.expected)) << test.name;
        // The stored text is read only for cases that do not write back, and both of those have
        // one.
        const std::string kept = test.writtenBack ? DateTimeConverter::ToText(test.expected) : *test.stored;
        EXPECT_EQ(Preferences::GetString("Timer"), kept) << test.name;
    }

    // Other ids stay unset.
    NotiData other;
    other.id = NotifiId::RemiderOne;
    EXPECT_FALSE(other.TimeClamp().has_value());
    EXPECT_FALSE(Preferences::HasKey("RemiderOne"));
}

TEST_F(NotiDataTest, IsCanClampOnceFiredAndForADay)
{
    struct Case
    {
        hours ago;
        bool can;
        const char* log;
    };
    // The window includes the moment of firing itself, 0 hours ago. A record past its day is
    // logged as expired, while -1, a fire time one hour ahead, is refused without a log line.
    const std::vector<Case> cases = {
        {hours(23), true, "Gift is CanClamp"},
        {hours(0), true, "Gift is CanClamp"},
        {hours(25), false, "Gift is Expired"},
        {hours(-1), false, nullptr},
    };
    for (const Case& test : cases)
    {
        capture.Clear();
        NotiData gift(NotifiId::RemiderOne, RewardType::Coin, 30, now - test.ago, "", "");
        // The log lines begin with the record's name, so it has to be set before the question is
        // asked.
        gift.name = "Gift";
        EXPECT_EQ(gift.IsCanClamp(), test.can) << test.ago.count();
        if (test.log)
        {
            EXPECT_TRUE(capture.Contains(test.log)) << test.ago.count();
        }
        else
        {
            EXPECT_TRUE(capture.Entries().empty());
        }
    }
}
