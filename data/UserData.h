#pragma once
// The player profile: currencies with their earned and spent totals, time
// stamps, the counters mirrored as analytics user properties, the A/B-test
// group, the limited-pass count-down and the remove-ads flag.
//
// Fields the rules guard are private and reached through their properties;
// the save file names them after the class that holds them ("UserAnalysic+session").
#include "data/DateTimeConverter.h"
#include "platform/core/Event.h"
#include "platform/nrbf/NrbfTypes.h"

#include <cstdint>
#include <optional>
#include <string>

class UserData;

struct UserBase
{
    std::optional<std::string> id;
    std::optional<std::string> email;
    std::optional<std::string> name;
};

// Each setter ignores the values its row names and otherwise stores the value
// and sets the analytics user property of the same meaning:
//   VersionInstall, VersionCurrent         an unchanged value
//   Session, TotalPlay, TotalTimePlay,
//   TotalAdInterstitial, TotalAdRewarded,
//   TotalAdBanner                          values <= 0 and an unchanged value
//   Source                                 an empty and an unchanged value
class UserAnalysic : public UserBase
{
public:
    std::int64_t totalAdBanner = 0;

    std::int32_t VersionInstall() const { return versionInstall; }
    void SetVersionInstall(std::int32_t value);
    std::int32_t VersionCurrent() const { return versionCurrent; }
    void SetVersionCurrent(std::int32_t value);
    std::int32_t Session() const { return session; }
    void SetSession(std::int32_t value);
    std::int64_t TotalPlay() const { return totalPlay; }
    void SetTotalPlay(std::int64_t value);
    // Seconds.
    std::int64_t TotalTimePlay() const { return totalTimePlay; }
    void SetTotalTimePlay(std::int64_t value);
    std::int64_t TotalAdInterstitial() const { return totalAdInterstitial; }
    void SetTotalAdInterstitial(std::int64_t value);
    std::int64_t TotalAdRewarded() const { return totalAdRewarded; }
    void SetTotalAdRewarded(std::int64_t value);
    std::int64_t TotalAdBanner() const { return totalAdBanner; }
    void SetTotalAdBanner(std::int64_t value);
    std::string Source() const { return source.value_or(""); }
    void SetSource(const std::string& value);

    // The A/B-test group. The first read of a profile without one draws "A",
    // "B" or "C"; every read reports it as a user property. Set stores a
    // group only while there is none, so a group never changes once set.
    std::string ABTesting();
    void SetABTesting(const std::string& value);

private:
    friend struct Platform::Nrbf::Record<UserData>;

    std::int32_t versionInstall = 0;
    std::int32_t versionCurrent = 0;
    std::int32_t session = 0;
    std::int64_t totalPlay = 0;
    std::int64_t totalTimePlay = 0;
    std::int64_t totalAdInterstitial = 0;
    std::int64_t totalAdRewarded = 0;
    std::optional<std::string> abTesting;
    std::optional<std::string> source;
};

class UserData : public UserAnalysic
{
public:
    // (absolute size of the change, new value).
    using MoneyChangedDelegate = Platform::Event<int, int>;
    static MoneyChangedDelegate OnCoinChanged;
    static MoneyChangedDelegate OnDiamondChanged;
    static MoneyChangedDelegate OnStarChanged;

    UserData();

    std::int32_t live = 15;
    std::int32_t liveCountDown = 0;
    float latencyUser = 0.0f;
    std::int32_t level = 1;
    // 1: ads removed while a limited pass runs.
    std::int32_t isRemovedAds = 0;
    // Seconds of limited pass left.
    double limitedPassTimeCountDown = 0.0;
    std::int32_t totalCoinEarn = 0;
    std::int32_t totalCoinSpend = 0;
    std::int32_t totalDiamondEarn = 0;
    std::int32_t totalDiamondSpend = 0;
    std::int32_t totalStarEarn = 0;
    std::int32_t totalStarSpend = 0;

    // The coin balance. Every change goes through SetTotalCoin: once the
    // balance has reached 100000, the next change of any kind is refused
    // with the toast "Don't do that!" and resets it to 100 with both totals
    // cleared and no event. Otherwise a change adds to the earn or spend
    // total, sets the "Total_Coin" user property to the new balance and
    // raises OnCoinChanged.
    std::int32_t totalCoin() const { return coin; }
    void SetTotalCoin(std::int32_t value);
    std::int32_t totalDiamond() const { return diamond; }
    void SetTotalDiamond(std::int32_t value);
    // The cached star total; while it is 0 every read sums the stage
    // catalogue's stars and caches the sum.
    std::int32_t totalStar();
    void SetTotalStar(std::int32_t value);
    // The unlocked stages of the runtime catalogue (1 without one); a new
    // count is cached and reported as a user property.
    std::int32_t TotalStageUnlocked();
    std::int32_t TotalPurchased() const { return totalPurchased; }
    void SetTotalPurchased(std::int32_t value);

    DateTimeConverter::TimePoint LastTimeUpdate() const;
    void SetLastTimeUpdate(DateTimeConverter::TimePoint value);
    DateTimeConverter::TimePoint FistTimeOpen() const;
    void SetFistTimeOpen(DateTimeConverter::TimePoint value);

private:
    friend struct Platform::Nrbf::Record<UserData>;

    std::string lastTimeUpdate;
    std::string fistTimeOpen;
    std::int32_t coin = 0;
    std::int32_t diamond = 0;
    std::int32_t star = 0;
    std::int32_t totalStageUnlocked = 1;
    std::int32_t totalPurchased = 0;
};
