/*
 * Turns game state into analytics events, user properties and screen reports. The two LogSong
 * overloads resolve a missing song to the current stage, build the parameters from its StageData
 * and pass them to SendToSdk without asking IsReady first. SetUser and LogScreen do ask it and
 * call the analytics service themselves, so they catch and log its exceptions on their own. Enum
 * values reach the SDK as texts through name tables whose order has to match the enums.
 */
#include "services/FirebaseHelper.h"

#include "data/DataManager.h"
#include "data/StageData.h"
#include "foundation/DebugMode.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"

#include <array>
#include <exception>

std::map<std::string, std::string> FirebaseHelper::userProperties;

namespace
{

std::string ScreenIdName(ScreenId id)
{
    // Indexed by the enum's value, so the order here must follow ScreenId.
    static const std::array<const char*, 5> names = {"Main", "Result", "Revive", "Replay",
                                                     "Suggestion_Result"};
    const auto index = static_cast<std::size_t>(id);
    // A value past the table, or a negative one, which becomes a huge index, falls back to its
    // number as text: 4 gives "Suggestion_Result", 5 gives "5".
    return index < names.size() ? names[index] : std::to_string(static_cast<int>(id));
}

} // namespace

std::string SongEventName(SongEvent event)
{
    // The position is the SongEvent value: 9 is "song_impression", 13 is "continue_click".
    // Inserting a member in the middle of the enum without the same change here would send the
    // later events under wrong names.
    static const std::array<const char*, 14> names = {
        "song_start",          "song_end",           "song_result",       "song_fail",
        "song_revive",         "song_suggest_click", "song_suggest_show", "song_preview",
        "song_preview_click",  "song_impression",    "song_click",        "song_ap",
        "continue_impression", "continue_click"};
    const auto index = static_cast<std::size_t>(event);
    return index < names.size() ? names[index] : std::to_string(static_cast<int>(event));
}

void FirebaseHelper::SetUser(const std::string& title, const std::string& value)
{
    // Stored before the readiness test, so the map keeps the value even when the SDK is not ready
    // or the call below throws.
    userProperties[title] = value;
    if (!IsReady())
    {
        return;
    }
    try
    {
        Platform::Services::analytics()->SetUserProperty(title, value);
    }
    catch (const std::exception& error)
    {
        Platform::Log::Error(std::string("[Firebase] SetUser: ") + error.what());
    }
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
    // The level goes as an integer, while progress, score and the other figures are turned into
    // text: a score of 1200 arrives as "1200".
    SendToSdk(event, {{"song_id", song->id},
                      {"song_name", song->Name()},
                      {"unlock", UnlockTypeName(song->unlockBy)},
                      {"level", static_cast<std::int64_t>(song->index)},
                      {"item_source", ScreenIdName(song->screenId)},
                      {"progress", std::to_string(progress)},
                      {"score", std::to_string(score)},
                      {"playtime", std::to_string(playtime)},
                      {"note_midi", std::to_string(noteMidi)},
                      {"playtime_midi", std::to_string(playtimeMidi)},
                      {"currency", std::to_string(currency)},
                      {"type_currency", typeCurrency}});
    // What the run sent, for the debug log's reader.
    Platform::Log::Info("[FirebaseHelper] " + event + " song_id: " + song->id +
                        " progress: " + std::to_string(progress) + " score: " + std::to_string(score) +
                        " playtime: " + std::to_string(playtime) + " note_midi: " + std::to_string(noteMidi) +
                        " playtime_midi: " + std::to_string(playtimeMidi) +
                        " currency: " + std::to_string(currency) + " type_currency: " + typeCurrency);
    if (DebugMode::IsDebugMode())
    {
        Platform::Log::Info(event + " - " + song->id);
    }
}

void FirebaseHelper::LogScreen(const std::string& screentitle, const std::string& screenPopup)
{
    if (!IsReady() || screentitle.empty() || screenPopup.empty())
    {
        return;
    }
    try
    {
        Platform::Services::analytics()->SetCurrentScreen(screentitle, screenPopup);
    }
    catch (const std::exception& error)
    {
        Platform::Log::Error(std::string("[Firebase] LogScreen: ") + error.what());
    }
}

void FirebaseHelper::LogSong(SongEvent event, std::shared_ptr<const StageData> song)
{
    if (song == nullptr)
    {
        song = DataManager::CurrentStage();
    }
    if (song == nullptr)
    {
        return;
    }
    const bool local = song->unlockType == UnlockType::Local;
    // For a local song both the id and the name are replaced, so neither of the song's own leaves
    // through this event; the debug line below prints the replacement too.
    const std::string id = local ? "Local_Song" : song->id;
    const std::string name = SongEventName(event);
    SendToSdk(name, {{"song_id", id},
                     {"song_name", local ? "Local_Song" : song->Name()},
                     {"unlock", UnlockTypeName(song->unlockBy)},
                     {"level", static_cast<std::int64_t>(song->index)},
                     {"item_source", ScreenIdName(song->screenId)}});
    if (DebugMode::IsDebugMode())
    {
        Platform::Log::Info(name + " - " + id);
    }
}
