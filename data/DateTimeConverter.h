#pragma once
// DateTimeConverter: the profile's dates as text and back.
//
// Dates are written in one fixed form, "yyyy-MM-dd HH:mm:ss" in local time,
// whatever the device's language, so a file reads back the same everywhere.
// Reading is lenient: that form, the same with a "T", or the month/day/year
// form with an optional AM/PM; any other text reads as 1 January 1999 00:00.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

class DateTimeConverter
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // The clock every "now" of the game data reads; tests replace it.
    static std::function<TimePoint()> clock;
    static TimePoint Now();

    // 1 January 1999 00:00, local time.
    static TimePoint DefaultDate();
    static std::string ToText(TimePoint time);
    static TimePoint ToDateTime(const std::string& text);
    // The same reading, with none where ToDateTime gives the default date.
    static std::optional<TimePoint> TryToDateTime(const std::string& text);
    // The time left until pointTime: "" when it is not in the future, "mm:ss"
    // under an hour, else "hh:mm:ss" (days are not shown).
    static std::string ToCountDown(TimePoint pointTime);
};
