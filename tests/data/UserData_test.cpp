/*
 * Pins down how a player's profile reacts to its setters: which values are accepted, which running
 * totals move, which events fire and which analytics properties are sent. The fixture listens to
 * the static coin event and places a toast in the scene, so side effects can be checked beside the
 * stored values. Events, properties and the clock are static and outlive a single profile, so the
 * tests clear or restore them as they go. The last two tests cover the text forms of dates and
 * countdowns.
 */
#include "data/UserData.h"
#include "tests/data/GameDataFixture.h"
#include "ui/UIToast.h"

#include <gtest/gtest.h>
#include <vector>

using TestSupport::MakeStage;

namespace
{

class UserDataTest : public TestSupport::GameDataFixture
{
protected:
    UserDataTest()
    {
        coinEvents = UserData::OnCoinChanged.Add(
            [this](int change, int value) {
                coins.push_back({change, value});
            });
        // The label is attached by hand because the balance cap test reads the refusal message
        // from it.
        toast = scene().CreateObject("Toast").AddComponent<UIToast>();
        toast->message = scene().CreateObject("Message", &toast->gameObject()).AddComponent<Platform::Text>();
    }
    // The handler captures this fixture, so leaving it on the static event would let a later coin
    // change call into a destroyed object.
    ~UserDataTest() override { UserData::OnCoinChanged.Remove(coinEvents); }

    // One coin or star event. The change is a size without a sign: going from 150 to 100 is
    // recorded as {50, 100}.
    struct Change
    {
        int change = 0;
        int value = 0;
        bool operator==(const Change&) const = default;
    };
    std::vector<Change> coins;
    Platform::EventId coinEvents = 0;
    UIToast* toast = nullptr;
};

TEST_F(UserDataTest, CoinEarnAndSpendRaiseEventsAndKeepTotals)
{
    UserData user;
    user.SetTotalCoin(100);
    // Forgets the event raised by the starting balance, but those 100 coins still count as earned,
    // hence 100 + 50 = 150 below.
    coins.clear();
    user.SetTotalCoin(150);
    user.SetTotalCoin(100);
    // Setting the balance it already has raises no event and moves no total.
    user.SetTotalCoin(100);
    EXPECT_EQ(coins, (std::vector<Change>{{50, 150}, {50, 100}}));
    EXPECT_EQ(user.totalCoinEarn, 150);
    EXPECT_EQ(user.totalCoinSpend, 50);
    EXPECT_EQ(Property("Total_Coin"), "100");
}

TEST_F(UserDataTest, BalanceCapResetsOnTheNextChange)
{
    struct Case
    {
        int balance;
        int value;
        int expected;
        bool refused;
    };
    // What counts is the balance held before the call, not the new value. From 99999 a jump to
    // 150000 is accepted, but from 100000 even a drop to 5 is refused and leaves 100. The second
    // row sets an equal value and is refused too, so the cap is tested before the check for no
    // change.
    const std::vector<Case> cases = {
        {99999, 150000, 150000, false},
        {100000, 100000, 100, true},
        {100000, 5, 100, true},
        {2000000, 2000001, 100, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.balance);
        UserData user;
        // A new profile starts below the cap, so even 2000000 is accepted here.
        user.SetTotalCoin(c.balance);
        // A non-zero figure, so that the reset to 0 can be told from a field nobody touched.
        user.totalCoinSpend = 7;
        coins.clear();
        // The toast is shared by all rows, so text left by a refused one must not be read as the
        // next row's result.
        toast->message->text.clear();
        user.SetTotalCoin(c.value);
        // A toast already up cross-fades to the new text.
        Frames(12);
        EXPECT_EQ(user.totalCoin(), c.expected);
        // A refusal raises no coin event, even though the balance moves to 100.
        EXPECT_EQ(coins.empty(), c.refused);
        EXPECT_EQ(toast->message->text, c.refused ? "Don't do that!" : "");
        if (c.refused)
        {
            EXPECT_EQ(user.totalCoinEarn, 0);
            EXPECT_EQ(user.totalCoinSpend, 0);
        }
    }
}

TEST_F(UserDataTest, DiamondsAndStarsMoveTheirTotals)
{
    UserData user;
    std::vector<Change> stars;
    const auto id = UserData::OnStarChanged.Add(
        [&](int change, int value) {
            stars.push_back({change, value});
        });
    user.SetTotalStar(5);
    user.SetTotalStar(3);
    user.SetTotalDiamond(4);
    user.SetTotalDiamond(4);
    // Removed before the local list goes out of scope, since the handler holds a reference to it.
    UserData::OnStarChanged.Remove(id);
    EXPECT_EQ(stars, (std::vector<Change>{{5, 5}, {2, 3}}));
    EXPECT_EQ(user.totalStarEarn, 5);
    EXPECT_EQ(user.totalStarSpend, 2);
    EXPECT_EQ(user.totalDiamondEarn, 4);
    EXPECT_EQ(user.totalDiamondSpend, 0);
}

TEST_F(UserDataTest, CounterSettersIgnoreWhatTheirRuleRefuses)
{
    struct Case
    {
        const char* property;
        // The lambdas capture nothing, so they convert to plain function pointers. Passing long
        // long lets int and 64-bit counters share one table.
        void (*set)(UserData&, long long);
        long long (*get)(const UserData&);
        // True for the two version numbers, which store 0 and -3 as given; the other counters keep
        // their old value.
        bool acceptsZeroAndBelow;
    };
    const std::vector<Case> cases = {
        {"Version_Install", [](UserData& u, long long v) { u.SetVersionInstall(static_cast<int>(v)); },
         [](const UserData& u) -> long long { return u.VersionInstall(); }, true},
        {"Version_Current", [](UserData& u, long long v) { u.SetVersionCurrent(static_cast<int>(v)); },
         [](const UserData& u) -> long long { return u.VersionCurrent(); }, true},
        {"Session", [](UserData& u, long long v) { u.SetSession(static_cast<int>(v)); },
         [](const UserData& u) -> long long { return u.Session(); }, false},
        {"Total_Play", [](UserData& u, long long v) { u.SetTotalPlay(v); },
         [](const UserData& u) -> long long { return u.TotalPlay(); }, false},
        {"Total_TimePlay", [](UserData& u, long long v) { u.SetTotalTimePlay(v); },
         [](const UserData& u) -> long long { return u.TotalTimePlay(); }, false},
        {"Ad_Interstitial", [](UserData& u, long long v) { u.SetTotalAdInterstitial(v); },
         [](const UserData& u) -> long long { return u.TotalAdInterstitial(); }, false},
        {"Ad_Rewarded", [](UserData& u, long long v) { u.SetTotalAdRewarded(v); },
         [](const UserData& u) -> long long { return u.TotalAdRewarded(); }, false},
        {"Ad_Banner", [](UserData& u, long long v) { u.SetTotalAdBanner(v); },
         [](const UserData& u) -> long long { return u.TotalAdBanner(); }, false},
        {"Total_Purchased", [](UserData& u, long long v) { u.SetTotalPurchased(static_cast<int>(v)); },
         [](const UserData& u) -> long long { return u.TotalPurchased(); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.property);
        // Properties outlive the profile, so one left by an earlier row or call could hide a
        // setter that sends nothing.
        FirebaseHelper::userProperties.clear();
        UserData user;
        c.set(user, 7);
        EXPECT_EQ(c.get(user), 7);
        EXPECT_EQ(Property(c.property), "7");
        FirebaseHelper::userProperties.clear();
        c.set(user, 7);
        EXPECT_EQ(Property(c.property), "<unset>") << "an unchanged value sends nothing";
        for (const long long refusedOrNot : {0LL, -3LL})
        {
            c.set(user, refusedOrNot);
            EXPECT_EQ(c.get(user), c.acceptsZeroAndBelow ? refusedOrNot : 7);
        }
    }
    UserData user;
    user.SetSource("");
    EXPECT_EQ(Property("User_Source"), "<unset>");
    user.SetSource("ads");
    EXPECT_EQ(user.Source(), "ads");
    EXPECT_EQ(Property("User_Source"), "ads");
}

TEST_F(UserDataTest, AbGroupIsDrawnOnceAndNeverChanges)
{
    UserData user;
    // Reading the group draws one when none is set and also sends it as a property. From then on
    // the setter ignores other values.
    const std::string group = user.ABTesting();
    EXPECT_TRUE(group == "A" || group == "B" || group == "C") << group;
    EXPECT_EQ(Property("AB_Testing"), group);
    user.SetABTesting(group == "A" ? "B" : "A");
    EXPECT_EQ(user.ABTesting(), group);

    UserData fresh;
    // An empty text does not count as a group, so "C" is the first one accepted and "A" comes too
    // late.
    fresh.SetABTesting("");
    fresh.SetABTesting("C");
    fresh.SetABTesting("A");
    EXPECT_EQ(fresh.ABTesting(), "C");
}

TEST_F(UserDataTest, StarTotalAndUnlockedCountComeFromTheCatalogue)
{
    UserData user;
    // The 0 given without a catalogue must not stick, because the same user has to report 3 once
    // one is installed.
    EXPECT_EQ(user.totalStar(), 0);
    EXPECT_EQ(user.TotalStageUnlocked(), 1) << "without a catalogue";
    auto stages = std::make_shared<StageDatas>();
    // Stars are summed over locked stages too: 2 + 0 + 1 = 3. The unlocked count is 2, from a and
    // b: c is locked, and d is left out although unlocked, its price being -1.
    stages->list = {
        MakeStage("a", UnlockType::Free, 0, true, 2), MakeStage("b", UnlockType::Star, 1, true, 0),
        MakeStage("c", UnlockType::Star, 1, false, 1), MakeStage("d", UnlockType::Star, -1, true)};
    DataManager::SetStageDatas(stages);
    EXPECT_EQ(user.totalStar(), 3);
    stages->list[2]->star = 3;
    EXPECT_EQ(user.totalStar(), 3) << "a known total is cached";
    EXPECT_EQ(user.TotalStageUnlocked(), 2);
    EXPECT_EQ(Property("TotalStageUnlocked"), "2");
}

TEST_F(UserDataTest, NewProfileDefaults)
{
    const UserData user;
    EXPECT_EQ(user.live, 15);
    EXPECT_EQ(user.level, 1);
    EXPECT_EQ(user.LastTimeUpdate(), DateTimeConverter::DefaultDate());
    EXPECT_EQ(user.FistTimeOpen(), now);
}

TEST(DateTimeConverter, WritesOneFormAndReadsLeniently)
{
    const auto date = DateTimeConverter::ToDateTime("2026-03-04 05:06:07");
    EXPECT_EQ(DateTimeConverter::ToText(date), "2026-03-04 05:06:07");
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Dates with slashes are read month first, so 3/4/2026 is 4 March, and 12:30 AM becomes 00:30.
    // Empty or unreadable text, an impossible day such as 30 February, or anything after the time
    // gives the default date instead of a partly read one.
    const std::vector<Case> cases = {
        {"2026-03-04T05:06:07", "2026-03-04 05:06:07"},
        {"3/4/2026 5:06:07 PM", "2026-03-04 17:06:07"},
        {"12/24/2025 12:30:00 AM", "2025-12-24 00:30:00"},
        {"03/04/2026 05:06:07", "2026-03-04 05:06:07"},
        {"", "1999-01-01 00:00:00"},
        {"yesterday", "1999-01-01 00:00:00"},
        {"2026-02-30 00:00:00", "1999-01-01 00:00:00"},
        {"2026-03-04 05:06:07 trailing", "1999-01-01 00:00:00"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(DateTimeConverter::ToText(DateTimeConverter::ToDateTime(c.text)), c.expected) << c.text;
    }
}

TEST(DateTimeConverter, CountDownShowsHoursOnlyWhenThereAreSome)
{
    const auto now = DateTimeConverter::ToDateTime("2026-06-01 12:00:00");
    // Countdowns are measured against this replaceable clock; holding it still makes the
    // differences below exact.
    DateTimeConverter::clock = [now]
    {
        return now;
    };
    using std::chrono::seconds;
    EXPECT_EQ(DateTimeConverter::ToCountDown(now), "");
    EXPECT_EQ(DateTimeConverter::ToCountDown(now - seconds(5)), "");
    EXPECT_EQ(DateTimeConverter::ToCountDown(now + seconds(65)), "01:05");
    // 3 * 3600 + 61 seconds is 3 hours, 1 minute and 1 second.
    EXPECT_EQ(DateTimeConverter::ToCountDown(now + seconds(3 * 3600 + 61)), "03:01:01");
    // Whole days are dropped from the text: 26 hours is one day and 2 hours, and just the 2 hours
    // show.
    EXPECT_EQ(DateTimeConverter::ToCountDown(now + seconds(26 * 3600)), "02:00:00");
    // The clock is static, so the real one is put back; otherwise later code in the same run would
    // see a frozen time.
    DateTimeConverter::clock = []
    {
        return std::chrono::system_clock::now();
    };
}

} // namespace
