#pragma once
// AnalyticsManager: the entry point of the game's analytics events. Until the
// analytics SDK is bound, each operation writes its event to the log at
// information level, as "[AnalyticsManager] <operation> <values>".
#include "gameplay/GameState.h"

#include <string>

struct StageData;

class AnalyticsManager
{
public:
    // A failed download: the operation ("DODownloadJson"), the address as
    // shown in analytics (FileExtend::HideUrl) and the error message.
    static void LogDownload(const std::string& action, const std::string& url, const std::string& error);

    // The stage events of a run, about the current stage.
    static void LogStageStart();
    static void LogStagePopulated();
    static void LogStageHardest();
    static void LogStageFail();
    static void LogStageComplete();
    // An event of a first session, named name, about a stage.
    static void LogInFirsTime(const std::string& name, const StageData& data);
    // Every change of the game state.
    static void LogGameStage(GameState state);
};
