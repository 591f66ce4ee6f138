#include "services/FirebaseHelper.h"

#include "data/DataManager.h"
#include "data/StageData.h"
#include "platform/core/Log.h"

std::map<std::string, std::string> FirebaseHelper::userProperties;

void FirebaseHelper::SetUser(const std::string& title, const std::string& value)
{
    userProperties[title] = value;
}

void FirebaseHelper::LogSong(const std::string& event, int progress, int score, std::int64_t playtime,
                             int noteMidi, int playtimeMidi, const std::string& /*challenge*/,
                             const std::string& /*obstacle*/, int currency, const std::string& typeCurrency,
                             std::shared_ptr<StageData> song)
{
    if (!song)
    {
        song = DataManager::CurrentStage();
    }
    if (!song)
    {
        return;
    }
    Platform::Log::Info("[FirebaseHelper] " + event + " song_id: " + song->id +
                        " progress: " + std::to_string(progress) + " score: " + std::to_string(score) +
                        " playtime: " + std::to_string(playtime) + " note_midi: " + std::to_string(noteMidi) +
                        " playtime_midi: " + std::to_string(playtimeMidi) +
                        " currency: " + std::to_string(currency) + " type_currency: " + typeCurrency);
}
