#pragma once
// AnalyticsManager: the entry point of the game's analytics events. For now
// it only records failed downloads, in the log.
#include <string>

class AnalyticsManager
{
public:
    // A failed download: the operation ("DODownloadJson"), the address as
    // shown in analytics (FileExtend::HideUrl) and the error message.
    static void LogDownload(const std::string& action, const std::string& url, const std::string& error);
};
