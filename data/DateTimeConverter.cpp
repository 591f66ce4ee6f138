/*
 * Converts local-time text to system clock time points and back for the dates a profile stores.
 * Both readers share one parser, which tries the accepted forms in turn and passes the six numbers
 * to one checked conversion. Text that fails comes back as no value, and ToDateTime alone turns
 * that into the default date. The countdown measures against the replaceable clock, through Now.
 */
#include "data/DateTimeConverter.h"

#include <cstdio>
#include <ctime>
#include <optional>

namespace
{

std::optional<DateTimeConverter::TimePoint> FromLocal(int year, int month, int day, int hour, int minute,
                                                      int second)
{
    if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60)
    {
        return std::nullopt;
    }
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // A negative flag lets mktime work out whether daylight saving applies on that date.
    parts.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&parts);
    // mktime rolls impossible dates forward instead of refusing them: 30 February 2023 becomes 2
    // March, so the day reads 2 rather than 30 and the text is rejected.
    if (seconds == static_cast<std::time_t>(-1) || parts.tm_mday != day)
    {
        return std::nullopt;
    }
    return std::chrono::system_clock::from_time_t(seconds);
}

std::optional<DateTimeConverter::TimePoint> Parse(const std::string& text)
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int used = 0;
    // The game's own form, with a space or a "T" between date and time.
    for (const char* form : {"%4d-%2d-%2d %2d:%2d:%2d%n", "%4d-%2d-%2dT%2d:%2d:%2d%n"})
    {
        used = 0;
        // %n stores how many characters the form consumed; comparing that with the length refuses
        // text with anything after the seconds.
        if (std::sscanf(text.c_str(), form, &year, &month, &day, &hour, &minute, &second, &used) == 6 &&
            static_cast<std::size_t>(used) == text.size())
        {
            return FromLocal(year, month, day, hour, minute, second);
        }
    }
    // Month/day/year with an optional AM or PM, as older saves wrote it.
    char meridiem[3] = {};
    used = 0;
    const int read = std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n", &month, &day, &year, &hour,
                                 &minute, &second, &used);
    if (read != 6)
    {
        return std::nullopt;
    }
    std::size_t end = static_cast<std::size_t>(used);
    if (end < text.size())
    {
        int more = 0;
        // The leading space in the form also matches no space at all. The set takes at most two
        // letters, which with the ending NUL fill the three-byte buffer.
        if (std::sscanf(text.c_str() + end, " %2[APMapm]%n", meridiem, &more) != 1 ||
            end + static_cast<std::size_t>(more) != text.size() || hour < 1 || hour > 12)
        {
            return std::nullopt;
        }
        const bool pm = meridiem[0] == 'P' || meridiem[0] == 'p';
        // The remainder maps 12 to 0 before the half day is added: 12 AM gives 0, 12 PM gives 12,
        // 3 PM gives 15.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    return FromLocal(year, month, day, hour, minute, second);
}

} // namespace

std::function<DateTimeConverter::TimePoint()> DateTimeConverter::clock = []
{
    return std::chrono::system_clock::now();
};

DateTimeConverter::TimePoint DateTimeConverter::Now()
{
    return clock ? clock() : std::chrono::system_clock::now();
}

DateTimeConverter::TimePoint DateTimeConverter::DefaultDate()
{
    return *FromLocal(1999, 1, 1, 0, 0, 0);
}

std::string DateTimeConverter::ToText(TimePoint time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    char text[32] = {};
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

DateTimeConverter::TimePoint DateTimeConverter::ToDateTime(const std::string& text)
{
    return Parse(text).value_or(DefaultDate());
}

std::optional<DateTimeConverter::TimePoint> DateTimeConverter::TryToDateTime(const std::string& text)
{
    return Parse(text);
}

std::string DateTimeConverter::ToCountDown(TimePoint pointTime)
{
    // The cast drops fractions, so less than one second left already gives "".
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(pointTime - Now()).count();
    if (left <= 0)
    {
        return "";
    }
    // Whole days drop out here: 90000 s is 25 hours, shown as "01:00:00".
    const long long hours = (left / 3600) % 24;
    const long long minutes = (left / 60) % 60;
    const long long seconds = left % 60;
    char text[16] = {};
    if (hours == 0)
    {
        std::snprintf(text, sizeof(text), "%02lld:%02lld", minutes, seconds);
    }
    else
    {
        std::snprintf(text, sizeof(text), "%02lld:%02lld:%02lld", hours, minutes, seconds);
    }
    return text;
}
