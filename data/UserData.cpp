/*
 * Holds the rules for changing the player's profile: balances, analytics counters, test group and
 * dates. Setters take the new total, not an increment, and ignore an unchanged one where a report
 * or event would follow. Counters go through SetCounter, which reports them to Firebase; diamonds
 * and stars go through MoveBalance, which keeps earn and spend totals and raises an event. Some
 * getters also write: totalStar, TotalStageUnlocked and ABTesting fill in or refresh their stored
 * value when read.
 */
#include "data/UserData.h"

#include "data/DataManager.h"
#include "services/FirebaseHelper.h"
#include "ui/UIToast.h"

#include <cstdlib>
#include <random>

UserData::MoneyChangedDelegate UserData::OnCoinChanged;
UserData::MoneyChangedDelegate UserData::OnDiamondChanged;
UserData::MoneyChangedDelegate UserData::OnStarChanged;

namespace
{

// Stores a counter that ignores values <= 0 and unchanged values.
template <typename T> void SetCounter(T& field, T value, const char* property)
{
    if (value <= 0 || value == field)
    {
        return;
    }
    field = value;
    FirebaseHelper::SetUser(property, std::to_string(value));
}

// Moves a balance, adding the change to the earn or spend total.
void MoveBalance(std::int32_t& balance, std::int32_t value, std::int32_t& earn, std::int32_t& spend,
                 UserData::MoneyChangedDelegate& changed)
{
    if (value == balance)
    {
        return;
    }
    const std::int32_t difference = std::abs(value - balance);
    (value < balance ? spend : earn) += difference;
    // Stored only after the comparison that picks earn or spend, and before the event, so that a
    // listener reading the balance sees the new one.
    balance = value;
    changed.Raise(difference, value);
}

} // namespace

void UserAnalysic::SetVersionInstall(std::int32_t value)
{
    // Unlike the SetCounter setters, this accepts zero and negative values; only an unchanged one
    // is ignored.
    if (value != versionInstall)
    {
        versionInstall = value;
        FirebaseHelper::SetUser("Version_Install", std::to_string(value));
    }
}

void UserAnalysic::SetVersionCurrent(std::int32_t value)
{
    if (value != versionCurrent)
    {
        versionCurrent = value;
        FirebaseHelper::SetUser("Version_Current", std::to_string(value));
    }
}

void UserAnalysic::SetSession(std::int32_t value)
{
    SetCounter(session, value, "Session");
}
void UserAnalysic::SetTotalPlay(std::int64_t value)
{
    SetCounter(totalPlay, value, "Total_Play");
}
void UserAnalysic::SetTotalTimePlay(std::int64_t value)
{
    SetCounter(totalTimePlay, value, "Total_TimePlay");
}
void UserAnalysic::SetTotalAdInterstitial(std::int64_t value)
{
    SetCounter(totalAdInterstitial, value, "Ad_Interstitial");
}
void UserAnalysic::SetTotalAdRewarded(std::int64_t value)
{
    SetCounter(totalAdRewarded, value, "Ad_Rewarded");
}
void UserAnalysic::SetTotalAdBanner(std::int64_t value)
{
    SetCounter(totalAdBanner, value, "Ad_Banner");
}

void UserAnalysic::SetSource(const std::string& value)
{
    if (value.empty() || value == Source())
    {
        return;
    }
    source = value;
    FirebaseHelper::SetUser("User_Source", value);
}

std::string UserAnalysic::ABTesting()
{
    // The group is drawn once, on the first read without one, and then kept. The bounds 0 and 2
    // are both inclusive and must match the three entries of groups.
    if (!abTesting || abTesting->empty())
    {
        static std::mt19937 random{std::random_device{}()};
        static const char* const groups[] = {"A", "B", "C"};
        abTesting = groups[std::uniform_int_distribution<int>(0, 2)(random)];
    }
    // Sent on every read, not only after a draw.
    FirebaseHelper::SetUser("AB_Testing", *abTesting);
    return *abTesting;
}

void UserAnalysic::SetABTesting(const std::string& value)
{
    // The first group wins: once one is set or drawn by ABTesting(), later calls change nothing,
    // so a chosen group must be set before the first read.
    if (value.empty() || (abTesting && !abTesting->empty()))
    {
        return;
    }
    abTesting = value;
    FirebaseHelper::SetUser("AB_Testing", value);
}

UserData::UserData()
    : lastTimeUpdate(DateTimeConverter::ToText(DateTimeConverter::DefaultDate())),
      fistTimeOpen(DateTimeConverter::ToText(DateTimeConverter::Now()))
{
}

void UserData::SetTotalCoin(std::int32_t value)
{
    if (coin >= 100000)
    {
        UIToast::ShowError("Don't do that!");
        coin = 100;
        totalCoinEarn = 0;
        totalCoinSpend = 0;
        return;
    }
    if (value == coin)
    {
        return;
    }
    // Same bookkeeping as MoveBalance, written out because coins are also reported as a user
    // property: 100 to 70 adds 30 to totalCoinSpend and raises (30, 70).
    const std::int32_t difference = std::abs(value - coin);
    (value < coin ? totalCoinSpend : totalCoinEarn) += difference;
    // One figure for both directions: the balance the player now holds.
    FirebaseHelper::SetUser("Total_Coin", std::to_string(value));
    coin = value;
    OnCoinChanged.Raise(difference, value);
}

void UserData::SetTotalDiamond(std::int32_t value)
{
    MoveBalance(diamond, value, totalDiamondEarn, totalDiamondSpend, OnDiamondChanged);
}

std::int32_t UserData::totalStar()
{
    // Zero doubles as "not filled yet", so the stages are summed again on each read until the
    // result is above zero. Filling it this way touches no earn total and raises no event.
    if (star == 0)
    {
        const std::shared_ptr<::StageDatas> stages = DataManager::StageDatas();
        star = stages ? stages->SumOfStars() : 0;
    }
    return star;
}

void UserData::SetTotalStar(std::int32_t value)
{
    // The change is measured from the stored star. With 12 stars in the stages, setting 13 earns 1
    // if totalStar() was read before, but 13 while star is still 0.
    MoveBalance(star, value, totalStarEarn, totalStarSpend, OnStarChanged);
}

std::int32_t UserData::TotalStageUnlocked()
{
    const std::shared_ptr<::StageDatas> stages = DataManager::StageDatas();
    if (!stages)
    {
        // Without a catalogue the answer is 1, and the stored count is left alone and not
        // reported.
        return 1;
    }
    const auto count = static_cast<std::int32_t>(stages->unlockedList().size());
    // The count is taken anew on each call; the comparison limits reports to real changes,
    // downward ones included.
    if (count != totalStageUnlocked)
    {
        totalStageUnlocked = count;
        FirebaseHelper::SetUser("TotalStageUnlocked", std::to_string(count));
    }
    return count;
}

void UserData::SetTotalPurchased(std::int32_t value)
{
    SetCounter(totalPurchased, value, "Total_Purchased");
}

DateTimeConverter::TimePoint UserData::LastTimeUpdate() const
{
    // Dates are kept as text and converted on each access, so the setters must write with the
    // matching ToText.
    return DateTimeConverter::ToDateTime(lastTimeUpdate);
}

void UserData::SetLastTimeUpdate(DateTimeConverter::TimePoint value)
{
    lastTimeUpdate = DateTimeConverter::ToText(value);
}

DateTimeConverter::TimePoint UserData::FistTimeOpen() const
{
    return DateTimeConverter::ToDateTime(fistTimeOpen);
}

void UserData::SetFistTimeOpen(DateTimeConverter::TimePoint value)
{
    fistTimeOpen = DateTimeConverter::ToText(value);
}
