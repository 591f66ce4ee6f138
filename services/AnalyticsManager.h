#pragma once
// AnalyticsManager: the entry point of the game's analytics events. For now
// it only records events in the log; sending them comes with the services.
#include <cstdint>
#include <map>
#include <string>
#include <variant>

class AnalyticsManager
{
public:
    // One parameter value of an event.
    using Value = std::variant<std::string, bool, std::int64_t, double>;
    using EventData = std::map<std::string, Value>;

    // The general send. Logs "[AnalyticsManager] LogEvent: " + the name and
    // each parameter as " key=value" (booleans as True or False).
    static void LogEvent(const std::string& eventName, const EventData& eventData = {});

    // A failed download: the operation ("DODownloadJson"), the address as
    // shown in analytics (FileExtend::HideUrl) and the error message.
    static void LogDownload(const std::string& action, const std::string& url, const std::string& error);
};
