/*
 * Converts notification records to and from JSON and keeps a record's fire time in step with its
 * text and a stored preference. SetTimeClamp does the storing; the constructor and the Timer
 * seeding in TimeClamp go through it, and IsCanClamp judges the time TimeClamp returns. Read fills
 * a record without touching preferences, so a caller can still turn the record down before setting
 * its fire time.
 */
#include "services/NotiData.h"

#include "platform/core/Log.h"
#include "platform/io/Preferences.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace
{

using Json = nlohmann::ordered_json;

// Reads key into field when present; false when its type or range is wrong.
bool ReadText(const Json& root, const char* key, std::string& field)
{
    const auto found = root.find(key);
    if (found == root.end())
    {
        return true;
    }
    if (!found->is_string())
    {
        return false;
    }
    field = found->get<std::string>();
    return true;
}

// Follows ReadText's rule that a missing key is no error and leaves field as it was. A number
// written as 3.0 is a float to the parser and is refused.
bool ReadInt(const Json& root, const char* key, std::int64_t& field)
{
    const auto found = root.find(key);
    if (found == root.end())
    {
        return true;
    }
    if (!found->is_number_integer())
    {
        return false;
    }
    // Large unsigned values are capped before the cast. Without the cap 18446744073709551615 would
    // turn into -1 and pass the range check below; capped, it stays far above the 32-bit limit and
    // is refused.
    const std::int64_t value =
        found->is_number_unsigned()
            ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                  found->get<std::uint64_t>(),
                  static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())))
            : found->get<std::int64_t>();
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    {
        return false;
    }
    field = value;
    return true;
}

} // namespace

std::string_view NotifiIdName(NotifiId id)
{
    switch (id)
    {
    case NotifiId::Timer:
        return "Timer";
    case NotifiId::HappyTimeEvening:
        return "HappyTimeEvening";
    case NotifiId::RemiderOne:
        return "RemiderOne";
    case NotifiId::RemiderTwo:
        return "RemiderTwo";
    case NotifiId::RemiderThree:
        return "RemiderThree";
    case NotifiId::LiveIsFull:
        return "LiveIsFull";
    case NotifiId::Cloud:
        return "Cloud";
    case NotifiId::Unlock_1:
        return "Unlock_1";
    case NotifiId::Unlock_2:
        return "Unlock_2";
    case NotifiId::Unlock_3:
        return "Unlock_3";
    case NotifiId::Unlock_4:
        return "Unlock_4";
    }
    return "";
}

std::optional<NotifiId> NotifiIdFromValue(std::int64_t value)
{
    // The values have a gap, so a plain range check would not do: 6 gives Cloud, 7 to 10 give
    // none, 11 gives Unlock_1.
    for (const NotifiId id : AllNotifiIds)
    {
        if (static_cast<std::int64_t>(id) == value)
        {
            return id;
        }
    }
    return std::nullopt;
}

NotiData::NotiData(NotifiId id, RewardType rewardType, std::int32_t rewardValue, TimePoint timeClamp,
                   std::string title, std::string message)
    : id(id), rewardType(rewardType), rewardValue(rewardValue)
{
    this->title = title.empty() ? "Hourly Gift" : std::move(title);
    this->message = message.empty() ? "Check it now!" : std::move(message);
    // Needs id already set, since the preference key comes from it. Constructing a record
    // therefore overwrites the stored time of that id.
    SetTimeClamp(timeClamp);
}

std::optional<NotiData::TimePoint> NotiData::TimeClamp()
{
    if (id == NotifiId::Timer && !timeClamp)
    {
        const TimePoint now = DateTimeConverter::Now();
        const std::string stored = Platform::Preferences::GetString(NotifiIdName(id));
        if (stored.empty())
        {
            SetTimeClamp(now + std::chrono::minutes(5));
        }
        else
        {
            const auto parsed = DateTimeConverter::TryToDateTime(stored);
            if (!parsed || *parsed < now - std::chrono::hours(24))
            {
                SetTimeClamp(now + std::chrono::hours(hour) + std::chrono::minutes(minute));
            }
            else
            {
                // The stored text is already this value, so it is taken over without another
                // write.
                timeClamp = *parsed;
            }
        }
    }
    if (timeClamp)
    {
        time = DateTimeConverter::ToText(*timeClamp);
    }
    return timeClamp;
}

void NotiData::SetTimeClamp(TimePoint value)
{
    timeClamp = value;
    time = DateTimeConverter::ToText(value);
    Platform::Preferences::SetString(NotifiIdName(id), time);
    Platform::Preferences::Save();
}

bool NotiData::IsCanClamp()
{
    // A Timer seeded by the call below from an empty preference lies five minutes ahead, so it is
    // neither expired nor due.
    const TimePoint now = DateTimeConverter::Now();
    const auto clamp = TimeClamp();
    // Both bounds count as due: at 12:00 today, times from 12:00 yesterday up to 12:00 today can
    // be clamped, and 11:59 yesterday is expired.
    if (!clamp || *clamp < now - std::chrono::hours(24))
    {
        Platform::Log::Info(name + " is Expired");
        return false;
    }
    if (*clamp <= now)
    {
        Platform::Log::Info(name + " is CanClamp");
        return true;
    }
    return false;
}

std::string NotiData::ToJson() const
{
    // The ordered JSON type keeps keys as inserted; the library's default type would sort them by
    // name.
    Json root;
    root["name"] = name;
    root["id"] = static_cast<std::int32_t>(id);
    root["title"] = title;
    root["message"] = message;
    root["hour"] = hour;
    root["minute"] = minute;
    root["time"] = time;
    root["rewardType"] = static_cast<std::int32_t>(rewardType);
    root["rewardValue"] = rewardValue;
    return root.dump();
}

std::optional<NotiData> NotiData::Read(const std::string& json, std::string& error)
{
    // With exceptions switched off, broken text yields a discarded value, which the next check
    // turns into an error.
    const Json root = Json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object())
    {
        error = "not a JSON object";
        return std::nullopt;
    }
    NotiData record;
    // The 64-bit copies start from the record's defaults, so a missing key writes the default back
    // at the end.
    std::int64_t id = static_cast<std::int64_t>(record.id);
    std::int64_t hour = record.hour;
    std::int64_t minute = record.minute;
    std::int64_t rewardType = static_cast<std::int64_t>(record.rewardType);
    std::int64_t rewardValue = record.rewardValue;
    const struct
    {
        const char* key;
        bool read;
    } fields[] = {
        {"name", ReadText(root, "name", record.name)},
        {"id", ReadInt(root, "id", id)},
        {"title", ReadText(root, "title", record.title)},
        {"message", ReadText(root, "message", record.message)},
        {"hour", ReadInt(root, "hour", hour)},
        {"minute", ReadInt(root, "minute", minute)},
        {"time", ReadText(root, "time", record.time)},
        {"rewardType", ReadInt(root, "rewardType", rewardType)},
        {"rewardValue", ReadInt(root, "rewardValue", rewardValue)},
    };
    // The fields have been read by now; the first bad one in table order is named in error.
    for (const auto& field : fields)
    {
        if (!field.read)
        {
            error = std::string(field.key) + " has the wrong type or range";
            return std::nullopt;
        }
    }
    const auto known = NotifiIdFromValue(id);
    if (!known)
    {
        error = "the id is not a notification";
        return std::nullopt;
    }
    record.id = *known;
    record.hour = static_cast<std::int32_t>(hour);
    record.minute = static_cast<std::int32_t>(minute);
    record.rewardType = static_cast<RewardType>(rewardType);
    record.rewardValue = static_cast<std::int32_t>(rewardValue);
    return record;
}
