#include "services/AnalyticsManager.h"

#include "data/StageData.h"
#include "platform/core/Log.h"

namespace
{

void Send(const std::string& text)
{
    Platform::Log::Info("[AnalyticsManager] " + text);
}

} // namespace

void AnalyticsManager::LogDownload(const std::string& action, const std::string& url,
                                   const std::string& error)
{
    Send(action + " url: " + url + " error: " + error);
}

void AnalyticsManager::LogStageStart()
{
    Send("LogStageStart");
}
void AnalyticsManager::LogStagePopulated()
{
    Send("LogStagePopulated");
}
void AnalyticsManager::LogStageHardest()
{
    Send("LogStageHardest");
}
void AnalyticsManager::LogStageFail()
{
    Send("LogStageFail");
}
void AnalyticsManager::LogStageComplete()
{
    Send("LogStageComplete");
}

void AnalyticsManager::LogInFirsTime(const std::string& name, const StageData& data)
{
    Send("LogInFirsTime " + name + " " + data.id);
}

void AnalyticsManager::LogGameStage(GameState state)
{
    Send("LogGameStage " + GameStateName(state));
}
