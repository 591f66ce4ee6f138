#include "services/AnalyticsManager.h"

#include "platform/core/Log.h"

void AnalyticsManager::LogDownload(const std::string& action, const std::string& url,
                                   const std::string& error)
{
    Platform::Log::Info("[AnalyticsManager] " + action + " url: " + url + " error: " + error);
}

void AnalyticsManager::LogEvent(const std::string& eventName, const EventData& eventData)
{
    std::string line = "[AnalyticsManager] LogEvent: " + eventName;
    for (const auto& [key, value] : eventData)
    {
        line += " " + key + "=";
        if (const auto* text = std::get_if<std::string>(&value))
        {
            line += *text;
        }
        else if (const auto* flag = std::get_if<bool>(&value))
        {
            line += *flag ? "True" : "False";
        }
        else if (const auto* whole = std::get_if<std::int64_t>(&value))
        {
            line += std::to_string(*whole);
        }
        else
        {
            line += std::to_string(std::get<double>(value));
        }
    }
    Platform::Log::Info(line);
}
