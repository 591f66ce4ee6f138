// GameUIManager: the creation and first-frame hooks, the start-up routine
// with its remote configuration and stage list, the update prompt and the
// debug unlock buttons.
#include "data/DataManager.h"
#include "data/FileExtend.h"
#include "foundation/DebugMode.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/MainThreadDispatcher.h"
#include "platform/scene/Time.h"
#include "screens/GameUIManager.h"
#include "screens/PopupStage.h"
#include "services/AnalyticsManager.h"
#include "services/FirebaseHelper.h"
#include "services/GPGSManager.h"
#include "ui/PopupMes.h"
#include "ui/UIAnimation.h"
#include "ui/UIBackgroundColor.h"
#include "ui/UIManager.h"

#include <map>
#include <memory>

using Platform::Log;

namespace
{

// What the getters answer for a key remote configuration does not hold (or
// a float text that does not parse).
constexpr std::int32_t missingRemoteValue = -9999;

// Whole seconds since start, truncated.
std::int64_t WholeSecondsSince(DateTimeConverter::TimePoint start)
{
    // Truncation means 4.9 s counts as 4, so a comparison with a limit holds until the full second
    // has passed.
    return std::chrono::duration_cast<std::chrono::seconds>(DateTimeConverter::Now() - start).count();
}

// A remote value replaces the loaded one only when the remote configuration
// holds it: the getters' sentinels would otherwise be written and saved, and
// become the next start's defaults.
void TakeRemote(const std::string& key, std::int32_t& field)
{
    const std::int32_t value = FirebaseHelper::RemoteGetValueInt(key);
    // The sentinel marks a missing key, so a remote value of exactly -9999 is treated as absent as
    // well and the field keeps what it had.
    if (value != missingRemoteValue)
    {
        field = value;
    }
}

void TakeRemote(const std::string& key, float& field)
{
    const float value = FirebaseHelper::RemoteGetValueFloat(key);
    // Exact comparison works here because -9999 is a whole number a float holds exactly.
    if (value != static_cast<float>(missingRemoteValue))
    {
        field = value;
    }
}

void TakeRemote(const std::string& key, std::string& field)
{
    std::string value = FirebaseHelper::RemoteGetValueString(key);
    // An empty answer stands for a missing key, so remote configuration can replace a text but
    // cannot blank it.
    if (!value.empty())
    {
        field = std::move(value);
    }
}

// Passes the catalogue its own current item through SetChanged, so the selection stays the same. A
// catalogue that is not there is skipped.
template <typename Catalogue> void AnnounceCurrent(const std::shared_ptr<Catalogue>& catalogue)
{
    if (catalogue)
    {
        catalogue->SetChanged(catalogue->Current());
    }
}

// One entry of the remote stage list into the catalogue.
void MergeCloudStage(StageDatas& catalogue, const StageCloud& entry)
{
    // The own-song slot has no id: an entry without one would overwrite it.
    if (entry.id.empty())
    {
        Log::Warning("Update CloudStage: an entry without id is skipped");
        return;
    }
    // A known stage is updated in place, so the catalogue keeps the same object and every holder
    // of its shared pointer sees the new values.
    if (const std::shared_ptr<StageData> stage = catalogue.ItemById(entry.id))
    {
        // A player's own song is theirs, whatever the list says.
        if (stage->unlockType == UnlockType::Local)
        {
            Log::Warning("Update CloudStage: " + entry.id + " is the player's own song, kept");
            return;
        }
        // The result is ignored because the stage is already in the list and stays there either
        // way.
        CloudStages::UpdateToStageData(*stage, entry);
        if (DebugMode::IsDebugMode())
        {
            Log::Info("Update CloudStage: " + std::to_string(entry.index) + " - " + entry.id);
        }
        return;
    }
    // Only a new stage needs track data. An entry without any can still update a stage found
    // above, but never adds one.
    if (entry.trackDatas.empty())
    {
        return;
    }
    auto stage = std::make_shared<StageData>();
    // The new record joins the list only when the entry could be turned into a stage, otherwise it
    // is released here. It goes to the end, and MergeCloudStages puts the list in order
    // afterwards.
    if (CloudStages::UpdateToStageData(*stage, entry))
    {
        catalogue.list.push_back(std::move(stage));
    }
}

} // namespace

// The answer is null both when there is no manager and when the manager has no such screen, so
// callers must test it.
UIAnimation* GameUIManager::MainScreen()
{
    const GameUIManager* manager = instance();
    return manager != nullptr ? manager->mainScreen : nullptr;
}

UIGameOver* GameUIManager::GameOverScreen()
{
    const GameUIManager* manager = instance();
    return manager != nullptr ? manager->gameOverScreen : nullptr;
}

GameConfig* GameUIManager::gameConfig()
{
    return DataManager::GameConfig();
}

UserData* GameUIManager::userData()
{
    return DataManager::UserData();
}

// The start time is taken here, before the start-up routine begins. LoadGameData measures both its
// minimum wait and the reported loading time from it.
void GameUIManager::OnCreate()
{
    GameManagerBase<GameUIManager>::OnCreate();
    if (splashScreen != nullptr)
    {
        splashScreen->gameObject().SetActive(true);
    }
    startLoadTime = DateTimeConverter::Now();
}

// Only starts the routine. The loading itself is spread over later frames, so nothing is ready
// when this returns.
void GameUIManager::OnStart()
{
    GameManagerBase<GameUIManager>::OnStart();
    StartRoutine(LoadGameData());
}

// Offers the loaded settings as the fallback for each remote key. The keys must match those
// OnFetchRemoteData reads, and the list is empty until both user data and configuration are
// loaded.
std::vector<GameUIManager::RemoteDefault> GameUIManager::RemoteConfigDefaults()
{
    UserData* user = DataManager::UserData();
    const GameConfig* config = DataManager::GameConfig();
    if (user == nullptr || config == nullptr)
    {
        return {};
    }
    // Widened to 64 bits so that the value is stored as a whole number, while the float fields
    // below go in as doubles.
    const auto whole = [](std::int32_t value)
    {
        return Platform::ConfigDefault(std::int64_t{value});
    };
    const auto real = [](float value)
    {
        return Platform::ConfigDefault(static_cast<double>(value));
    };
    return {
        {"ABTesting", Platform::ConfigDefault(user->ABTesting())},
        {"playAtFirstTime", whole(config->playAtFirstTime)},
        {"timePlayToShowAds", whole(config->timePlayToShowAds)},
        {"timePlayRedueToShowAds", whole(config->timePlayRedueToShowAds)},
        {"suggestUpdateVersion", whole(config->suggestUpdateVersion)},
        {"gameStageUrl", Platform::ConfigDefault(config->gameStageUrl)},
        {"gameLevelMin", real(config->gameLevelMin)},
        {"gameLevelMax", real(config->gameLevelMax)},
        {"notiLocalHappyTime", whole(config->notiLocalHappyTime)},
    };
}

// Copies fetched values over the loaded ones, but only for a completed fetch. Any other status
// leaves the settings alone and is still reported to analytics.
void GameUIManager::OnFetchRemoteData(FirebaseStatus status)
{
    UserData* user = DataManager::UserData();
    GameConfig* config = DataManager::GameConfig();
    if (status == FirebaseStatus::Completed && user != nullptr && config != nullptr)
    {
        // The group is changed through the user record's setter, so it cannot go through
        // TakeRemote, which writes to a field. An empty answer keeps the present group.
        const std::string group = FirebaseHelper::RemoteGetValueString("ABTesting");
        if (!group.empty())
        {
            user->SetABTesting(group);
        }
        TakeRemote("playAtFirstTime", config->playAtFirstTime);
        TakeRemote("timePlayToShowAds", config->timePlayToShowAds);
        TakeRemote("timePlayRedueToShowAds", config->timePlayRedueToShowAds);
        TakeRemote("suggestUpdateVersion", config->suggestUpdateVersion);
        TakeRemote("gameStageUrl", config->gameStageUrl);
        TakeRemote("gameLevelMin", config->gameLevelMin);
        TakeRemote("gameLevelMax", config->gameLevelMax);
        TakeRemote("notiLocalHappyTime", config->notiLocalHappyTime);
    }
    const std::string event = "DoFetchRemoteData_" + FirebaseStatusName(status);
    // The event name is captured by value because this function may have returned by the time the
    // main thread runs the action.
    Platform::MainThreadDispatcher::Enqueue([event] { AnalyticsManager::LogEvent(event); });
}

// A null list means that no download succeeded. The built stages are then still put in order,
// which is why the failure paths call this too.
void GameUIManager::MergeCloudStages(const CloudStages* cloud)
{
    const std::shared_ptr<StageDatas> catalogue = DataManager::StageDatas();
    if (!catalogue)
    {
        return;
    }
    if (cloud != nullptr)
    {
        for (const StageCloud& entry : cloud->list)
        {
            // The guard is inside the loop, so one entry that throws is logged and the entries
            // after it are still merged.
            try
            {
                MergeCloudStage(*catalogue, entry);
            }
            catch (const std::exception& error)
            {
                Log::Error(std::string("Update CloudStage: ") + error.what());
            }
        }
    }
    catalogue->OderByIndex();
}

// Runs start-up as one routine: saved data, remote configuration, stage list, minimum wait, then
// the way on. The order matters, since each step uses what the one before it wrote. Managers and
// data are fetched again after a wait, because they may have changed while the routine was
// suspended.
Platform::Routine GameUIManager::LoadGameData()
{
    co_await StartRoutine(DataManager::DoLoad());
    // All that follows needs user data, so the routine stays here, one frame at a time, until the
    // record exists.
    while (DataManager::UserData() == nullptr)
    {
        DebugMode::Log("Load game data...");
        co_await Platform::NextFrame();
    }

    AnnounceCurrent(DataManager::ThemeDatas());
    AnnounceCurrent(DataManager::CharacterDatas());
    AnnounceCurrent(DataManager::BalloonDatas());

    if (UserData* user = DataManager::UserData())
    {
        // Zero means that no install version is recorded yet. A first start on version 12 stores
        // 12 for both; after an update to 15 the install version stays 12 and the current one
        // becomes 15.
        if (user->VersionInstall() == 0)
        {
            user->SetVersionInstall(UIManager::BundleVersion());
        }
        user->SetVersionCurrent(UIManager::BundleVersion());
    }

    // The defaults come from the loaded configuration, so they are built after the load, and they
    // are handed over before the fetch that falls back on them.
    std::map<std::string, Platform::ConfigDefault> defaults;
    for (auto& [key, value] : RemoteConfigDefaults())
    {
        defaults[key] = std::move(value);
    }
    FirebaseHelper::defaultRemoteConfig = std::move(defaults);

    if (FirebaseHelper* remote = FirebaseHelper::instance.load())
    {
        co_await StartRoutine(remote->DoCheckStatus(nullptr, true, 5.0f));
    }
    // The instance is read again because the helper may have gone during the wait above.
    if (FirebaseHelper* remote = FirebaseHelper::instance.load())
    {
        co_await StartRoutine(remote->DoFetchRemoteData(&GameUIManager::OnFetchRemoteData, 12, 5.0f));
    }

    // Read after the fetch, so an address changed remotely is used in this same start. The text is
    // copied to stay valid across the frames waited below.
    const GameConfig* loaded = DataManager::GameConfig();
    const std::string stageUrl = loaded != nullptr ? loaded->gameStageUrl : std::string();
    if (!stageUrl.empty())
    {
        // The download has no time-out of its own. Once start-up has gone on
        // without it, a late list merged under the built stage list would
        // reorder it: the download is stopped and its answer dropped.
        const auto dropped = std::make_shared<bool>(false);
        // The flag is shared between this routine and the callback, so it stays alive for
        // whichever of them finishes last.
        const Platform::RoutineHandle download = StartRoutine(FileExtend::DODownloadJson<CloudStages>(
            [dropped](std::optional<CloudStages> record, FileStatus)
            {
                if (!*dropped)
                {
                    // A download that ends without a record passes null, which only orders the
                    // built list.
                    MergeCloudStages(record ? &*record : nullptr);
                }
            },
            stageUrl));
        float waited = 0.0f;
        // The wait ends as soon as the download does. Otherwise it ends at the first frame where
        // the summed frame times reach the limit.
        while (download.IsRunning() && waited < stageListTimeOut)
        {
            waited += Platform::Time::frameTime();
            co_await Platform::NextFrame();
        }
        if (download.IsRunning())
        {
            *dropped = true;
            // The flag is already set at this point, so an answer that arrives while the routine
            // is being stopped is not merged.
            StopRoutine(download);
            Log::Error("[GameUIManager] The stage list did not come in " +
                       std::to_string(static_cast<int>(stageListTimeOut)) +
                       " s: " + FileExtend::HideUrl(stageUrl));
            MergeCloudStages(nullptr);
        }
    }

    GPGSManager::CheckAuthenticatedToSignIn();
    Log::Info("Load GPGSManager Done");

    // Time already spent loading counts towards the wait. With a limit of 3, an elapsed 2.9 s is
    // cut to 2 and waits on, while a load that took 5 s does not wait at all.
    while (static_cast<float>(WholeSecondsSince(startLoadTime)) < waitTimeForLoadAd)
    {
        co_await Platform::NextFrame();
    }

    // Start-up leads out of LoadMain. When something else has already taken
    // the flow on (a tool that runs a stage at once), a way on would restart
    // or cover that run.
    if (GameStateManager::CurrentState() != GameState::LoadMain)
    {
        Log::Info("[GameUIManager] Start-up ends without a way on: the state is already " +
                  GameStateName(GameStateManager::CurrentState()));
        // Leaving here also skips the loading time report at the end.
        co_return;
    }
    const GameConfig* config = DataManager::GameConfig();
    const UserData* user = DataManager::UserData();
    // This case is tested first, so a first-time player sent straight into play does not see the
    // update prompt, even when a newer version is suggested.
    if (DataManager::IsFirstTime && config != nullptr && config->playAtFirstTime == 1)
    {
        UIBackgroundColor::Set(0);
        UIBackgroundSprite::Set(0, 3);
        GameStateManager::LoadGame();
        if (splashScreen != nullptr)
        {
            // The splash goes last, after the background is set and the game load has been
            // requested.
            splashScreen->Hide();
        }
    }
    else if (config != nullptr && user != nullptr && config->suggestUpdateVersion > user->VersionCurrent())
    {
        // The current version was set from the running build earlier in this routine. A suggested
        // 120 prompts a player on 115, but not one on 120 or later.
        ForeUpdate();
    }
    else
    {
        // The main screen waits for this check to call back. The manager is held by handle, since
        // it may be gone by then.
        CheckNotificationCloud(
            [manager = handle<GameUIManager>()]
            {
                if (GameUIManager* live = manager.Get())
                {
                    live->ShowMainScreen();
                }
            });
    }

    // The figure includes the minimum wait, but not the time a player takes to answer the update
    // prompt.
    const auto seconds = static_cast<int>(WholeSecondsSince(startLoadTime));
    Log::Info("loadGameIn: " + std::to_string(seconds) + "s");
    AnalyticsManager::LogLoadGame(seconds);
}

// The state becomes Idle in the action given to the main screen, not here. Without a main screen
// the state is left as it is.
void GameUIManager::ShowMainScreen()
{
    if (splashScreen != nullptr)
    {
        splashScreen->Hide();
    }
    if (mainScreen != nullptr)
    {
        mainScreen->Show(
            nullptr, [] { GameStateManager::SetCurrentState(GameState::Idle); }, true);
    }
}

void GameUIManager::ForeUpdate()
{
    // One action serves the "Later" button, a prompt that cannot show and a hide without a button.
    // It looks the manager up only when it runs.
    const auto later = [manager = handle<GameUIManager>()]
    {
        AnalyticsManager::LogOpen("suggestUpdateVersion_Later");
        if (GameUIManager* live = manager.Get())
        {
            live->ShowMainScreen();
        }
    };
    // Read before the call to Show, because the popup's own opening could make IsAnimation true
    // and look like a failure.
    const bool canShow = PopupMes::instance != nullptr && !PopupMes::IsAnimation();
    PopupMes::Show(
        updateTitle, updateMessage, "Update",
        []
        {
            AnalyticsManager::LogOpen("suggestUpdateVersion_Ok");
            if (!UIManager::shareUrl.empty())
            {
                UIManager::OpenUrl(UIManager::shareUrl);
            }
        },
        "Later", later, true);
    AnalyticsManager::LogOpen("suggestUpdateVersion");
    if (!canShow)
    {
        // A prompt that cannot be put up cannot be answered either.
        Log::Error("[GameUIManager] The update prompt could not be shown");
        // This logs the "Later" event too, although no button was pressed.
        later();
        return;
    }
    // A hide that no button started (the back key) would leave start-up on
    // the splash with no way on: it takes the "Later" way. A button press
    // replaces this action with its own.
    PopupMes::actionOnHide = later;
}

// The stage popup is refilled after the unlock so that its cards show the new state, and the save
// comes last so that it holds the change.
void GameUIManager::UnlockAllStages()
{
    if (const auto stages = DataManager::StageDatas())
    {
        stages->UnlockAll();
    }
    if (popupStages != nullptr)
    {
        popupStages->FillData();
    }
    DataManager::Save(true);
}

// Unlocks before saving, so the saved data includes the change. Without a balloon catalogue it
// only saves.
void GameUIManager::UnlockAllBallons()
{
    if (const auto balloons = DataManager::BalloonDatas())
    {
        balloons->UnlockAll();
    }
    DataManager::Save(true);
}

// Keeps the same order for the characters: unlock, then save.
void GameUIManager::UnlockAllCharacter()
{
    if (const auto characters = DataManager::CharacterDatas())
    {
        characters->UnlockAll();
    }
    DataManager::Save(true);
}
