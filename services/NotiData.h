#pragma once
// NotiData: the record a local notification carries, exchanged with the
// phone side as JSON with the keys, in this order: "name", "id", "title",
// "message", "hour", "minute", "time", "rewardType", "rewardValue" (the id
// and the reward type as integers).
//
// Each NotifiId's name is the notification's name on the phone side and the
// preference key under which its record's last fire time is kept as date
// text (DateTimeConverter's form). Setting TimeClamp writes that preference
// at once; the key always comes from the id, never from the record's text.
//
// Every "now" here is DateTimeConverter::Now(), so tests set its clock.
#include "data/DateTimeConverter.h"
#include "data/ItemData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class NotifiId : std::int32_t
{
    Timer = 0,
    HappyTimeEvening = 1,
    RemiderOne = 2,
    RemiderTwo = 3,
    RemiderThree = 4,
    LiveIsFull = 5,
    Cloud = 6,
    Unlock_1 = 11,
    Unlock_2 = 12,
    Unlock_3 = 13,
    Unlock_4 = 14,
};

// Every id, in ascending value order.
inline constexpr NotifiId AllNotifiIds[] = {
    NotifiId::Timer,        NotifiId::HappyTimeEvening, NotifiId::RemiderOne, NotifiId::RemiderTwo,
    NotifiId::RemiderThree, NotifiId::LiveIsFull,       NotifiId::Cloud,      NotifiId::Unlock_1,
    NotifiId::Unlock_2,     NotifiId::Unlock_3,         NotifiId::Unlock_4,
};

// The id's name ("" for a value that is no id).
std::string_view NotifiIdName(NotifiId id);
// The id of that value, or none when the value is no defined id.
std::optional<NotifiId> NotifiIdFromValue(std::int64_t value);

enum class NotiImportance : std::int32_t
{
    NONE = 0,
    MIN = 1,
    LOW = 2,
    DEFAULT = 3,
    HIGH = 4,
    UNSPECIFIED = -1000,
};

class NotiData
{
public:
    using TimePoint = DateTimeConverter::TimePoint;

    std::string name;
    NotifiId id = NotifiId::Timer;
    std::string title = "Let's play!";
    std::string message = "Free gift available! Check it!";
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    // The fire time as date text.
    std::string time = DateTimeConverter::ToText(DateTimeConverter::DefaultDate());
    RewardType rewardType = RewardType::Coin;
    // Coins, or the stage index of a Stage reward.
    std::int32_t rewardValue = 30;

    NotiData() = default;
    // The defaults, then these values; an empty title reads "Hourly Gift",
    // an empty message "Check it now!"; TimeClamp := timeClamp.
    NotiData(NotifiId id, RewardType rewardType, std::int32_t rewardValue, TimePoint timeClamp,
             std::string title, std::string message);

    // The fire time as a value. For a Timer record still unset, the getter
    // seeds it from the preference "Timer": an empty one gives now + 5 min;
    // a text that does not parse, or lies more than a day in the past, gives
    // now + hour:minute; a seeded value is written back. The getter also
    // sets time to the value's text. Unset stays unset for the other ids.
    std::optional<TimePoint> TimeClamp();
    // Stores the value, sets time to its text and writes that text to the
    // preference named after id, saved at once.
    void SetTimeClamp(TimePoint value);

    // More than a day before now: logs name + " is Expired", false (an unset
    // time counts as expired); not after now: logs name + " is CanClamp",
    // true; else false.
    bool IsCanClamp();

    // The record as JSON, keys in their order.
    std::string ToJson() const;
    // Reads the JSON fields of a record (not its timeClamp). None, with the
    // reason in error, when the text is no JSON object, a field has the
    // wrong type or range, or the id is no defined NotifiId; a missing key
    // keeps its default.
    static std::optional<NotiData> Read(const std::string& json, std::string& error);

    bool operator==(const NotiData&) const = default;

private:
    std::optional<TimePoint> timeClamp;
};
