#include "services/AnalyticsManager.h"

#include "platform/core/Log.h"

void AnalyticsManager::LogDownload(const std::string& action, const std::string& url,
                                   const std::string& error)
{
    Platform::Log::Info("[AnalyticsManager] " + action + " url: " + url + " error: " + error);
}
