/*
 * Holds the profile, the configuration and the runtime catalogues in static state and moves them
 * between the built-in assets, the save file and the cloud. Load builds the runtime catalogues
 * from the assets, merges saved progress into them, settles which profile to use and raises
 * OnLoaded. Save gathers the progress back from the catalogues and writes the file. OnCreate must
 * have registered an instance before Load, which throws without one. The runtime catalogues hold
 * the same item objects as the assets, so a change to an item shows in both.
 */
#include "data/DataManager.h"

#include "data/DataAssets.h"
#include "data/FileExtend.h"
#include "data/GameDataRecords.h"
#include "platform/core/Log.h"
#include "platform/io/Preferences.h"
#include "platform/scene/Time.h"
#include "services/AdsManager.h"
#include "services/GPGSManager.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <utility>

using Platform::Log;

DataManager::LoadedDelegate DataManager::OnLoaded;
bool DataManager::IsFirstTime = false;
DataManager* DataManager::instance = nullptr;
// Null until the first Load, and replaced by a new object at each later one, so pointers obtained
// from GameConfig() or UserData() must not be kept across a Load.
std::shared_ptr<GameData> DataManager::gameData;
std::shared_ptr<StageDatas> DataManager::stageDatasRuntime;
std::shared_ptr<CharacterDatas> DataManager::characterDatasRuntime;
std::shared_ptr<BalloonDatas> DataManager::balloonDatasRuntime;
std::shared_ptr<ThemeDatas> DataManager::themeDatasRuntime;
std::vector<std::shared_ptr<ItemData>> DataManager::itemDatas;
std::string DataManager::lastSaveError;

namespace
{

const char* const saveFileName = "GameData";
// A restart this long after the last save counts as a new session.
constexpr auto sessionGap = std::chrono::seconds(900);

// Timing starts at construction, when the member initialiser reads the clock. The steady clock
// keeps the result unaffected by changes to the device's time.
class Stopwatch
{
public:
    long long Milliseconds() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    }

private:
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// The runtime catalogue of one kind: the asset's items (the same objects)
// in a new catalogue, once per process.
template <typename Catalogue>
void BuildRuntime(std::shared_ptr<Catalogue>& runtime, const std::shared_ptr<Catalogue>& asset)
{
    // An existing runtime catalogue is kept, so a second Load merges into the one already handed
    // out. Clear drops it and lets the next Load build a new one.
    if (runtime || !asset)
    {
        return;
    }
    runtime = std::make_shared<Catalogue>();
    for (const auto& item : asset->list)
    {
        runtime->list.push_back(item);
    }
}

template <typename Catalogue>
void MergeItems(const std::shared_ptr<Catalogue>& runtime, const std::vector<ItemSave>& saved)
{
    if (runtime && !saved.empty())
    {
        runtime->ConvertToData(saved);
    }
}

template <typename Catalogue, typename T>
void AddItems(std::vector<std::shared_ptr<ItemData>>& items, const std::shared_ptr<Catalogue>& catalogue,
              ItemType type)
{
    if (!catalogue)
    {
        return;
    }
    for (const std::shared_ptr<T>& item : catalogue->list)
    {
        if (!item)
        {
            continue;
        }
        // The asset readers do not set the type, so it is assigned here from the catalogue the
        // item came from.
        item->type = type;
        const std::shared_ptr<ItemData> entry = item;
        // The comparison is by pointer: the same object is added once, while two separate items
        // with equal ids both stay.
        if (std::find(items.begin(), items.end(), entry) == items.end())
        {
            items.push_back(entry);
        }
    }
}

template <typename List, typename Catalogue>
void KeepWithoutCatalogue(List& root, List& saved, const std::shared_ptr<Catalogue>& runtime)
{
    // Save fills a list only from a runtime catalogue. Without this step, a kind whose asset
    // failed to load would be saved as an empty list and its progress lost.
    if (!runtime)
    {
        root = std::move(saved);
    }
}

// The load rules of a profile read from the file.
void ApplyLoadRules(UserData& user, const StageDatas* stages)
{
    // With a gap of 900 seconds, a profile saved at 12:00 and loaded at 12:14 continues its
    // session; loaded at 12:15 it starts the next one.
    if (DateTimeConverter::Now() - user.LastTimeUpdate() >= sessionGap)
    {
        user.SetSession(user.Session() + 1);
    }
    // The star total is computed from the stages and not taken from the file, so saved stage
    // progress must be merged before this runs. Without a stage catalogue it becomes 0.
    user.SetTotalStar(stages ? stages->SumOfStars() : 0);
    // A total of 999999 is kept, while 1000000 or more is set back to 100.
    if (user.totalCoin() >= 1000000)
    {
        user.SetTotalCoin(100);
    }
    // A zero install version means none is recorded yet. It is filled in once and then kept, while
    // the current version is rewritten each time these rules run.
    if (user.VersionInstall() == 0)
    {
        user.SetVersionInstall(UIManager::BundleVersion());
    }
    user.SetVersionCurrent(UIManager::BundleVersion());
}

} // namespace

void DataManager::UseBuiltInAssets()
{
    configData = DataAssets::LoadConfig();
    stageDatas = DataAssets::LoadStages();
    characterDatas = DataAssets::LoadCharacters();
    balloonDatas = DataAssets::LoadBalloons();
    themeDatas = DataAssets::LoadThemes();
}

GameConfig* DataManager::GameConfig()
{
    return gameData && gameData->config ? &*gameData->config : nullptr;
}

void DataManager::SetGameConfig(const ::GameConfig& value)
{
    if (gameData && gameData->config)
    {
        gameData->config = value;
    }
}

UserData* DataManager::UserData()
{
    return gameData && gameData->user ? &*gameData->user : nullptr;
}

std::shared_ptr<StageDatas> DataManager::StageDatas()
{
    return stageDatasRuntime;
}
// The leading :: is needed because the member function StageDatas hides the type of the same name
// inside the class. The other setters do the same.
void DataManager::SetStageDatas(std::shared_ptr<::StageDatas> value)
{
    stageDatasRuntime = std::move(value);
}
std::shared_ptr<CharacterDatas> DataManager::CharacterDatas()
{
    return characterDatasRuntime;
}
void DataManager::SetCharacterDatas(std::shared_ptr<::CharacterDatas> value)
{
    characterDatasRuntime = std::move(value);
}
std::shared_ptr<BalloonDatas> DataManager::BalloonDatas()
{
    return balloonDatasRuntime;
}
void DataManager::SetBalloonDatas(std::shared_ptr<::BalloonDatas> value)
{
    balloonDatasRuntime = std::move(value);
}
std::shared_ptr<ThemeDatas> DataManager::ThemeDatas()
{
    return themeDatasRuntime;
}
void DataManager::SetThemeDatas(std::shared_ptr<::ThemeDatas> value)
{
    themeDatasRuntime = std::move(value);
}
std::vector<std::shared_ptr<ItemData>>& DataManager::ItemDatas()
{
    return itemDatas;
}

std::shared_ptr<StageData> DataManager::CurrentStage()
{
    return stageDatasRuntime ? stageDatasRuntime->Current() : nullptr;
}
std::shared_ptr<CharacterData> DataManager::CurrentCharacter()
{
    return characterDatasRuntime ? characterDatasRuntime->Current() : nullptr;
}
std::shared_ptr<BalloonData> DataManager::CurrentBalloon()
{
    return balloonDatasRuntime ? balloonDatasRuntime->Current() : nullptr;
}
std::shared_ptr<ThemeData> DataManager::CurrentTheme()
{
    return themeDatasRuntime ? themeDatasRuntime->Current() : nullptr;
}

void DataManager::Load()
{
    const Stopwatch watch;
    if (instance == nullptr)
    {
        throw std::runtime_error("Data Manager instance is NULL. Maybe it hasn't been created.");
    }
    // The new root is assembled on the side and assigned to gameData only near the end, so an
    // exception before then leaves the previous profile in place. The runtime catalogues, in
    // contrast, are updated directly.
    auto root = std::make_shared<GameData>();
    if (instance->configData && instance->configData->config)
    {
        root->config = *instance->configData->config;
    }
    else
    {
        Log::Info("configData NULL");
    }
    BuildRuntime(stageDatasRuntime, instance->stageDatas);
    BuildRuntime(characterDatasRuntime, instance->characterDatas);
    BuildRuntime(balloonDatasRuntime, instance->balloonDatas);
    BuildRuntime(themeDatasRuntime, instance->themeDatas);

    // A profile already loaded in this process is newer than the file.
    const std::shared_ptr<GameData> previous = gameData;
    const bool keepLiveProfile = previous && previous->user;

    std::optional<GameData> saved = FileExtend::LoadData<GameData>(saveFileName);
    if (!saved)
    {
        // The next save would overwrite a file that only failed to read.
        const std::string kept = FileExtend::SetAsideRecord(saveFileName);
        // An empty name means that no file was set aside, so there is nothing to warn about.
        if (!kept.empty())
        {
            Log::Warning("[DataManager] The unreadable save file is kept as " + kept +
                         "; a new player starts");
        }
    }
    if (saved)
    {
        if (stageDatasRuntime && !saved->stages.empty())
        {
            stageDatasRuntime->ConvertToData(saved->stages);
        }
        MergeItems(characterDatasRuntime, saved->characters);
        MergeItems(balloonDatasRuntime, saved->balloons);
        MergeItems(themeDatasRuntime, saved->themes);
        // Without its catalogue a kind's saved list is written back as read.
        KeepWithoutCatalogue(root->stages, saved->stages, stageDatasRuntime);
        KeepWithoutCatalogue(root->characters, saved->characters, characterDatasRuntime);
        KeepWithoutCatalogue(root->balloons, saved->balloons, balloonDatasRuntime);
        KeepWithoutCatalogue(root->themes, saved->themes, themeDatasRuntime);
        // A live profile skips ApplyLoadRules, so loading again in the same process neither counts
        // another session nor recomputes the stars. If the file holds no profile either, the root
        // keeps the one it was created with.
        if (keepLiveProfile)
        {
            root->user = previous->user;
        }
        else if (saved->user)
        {
            root->user = std::move(saved->user);
            ApplyLoadRules(*root->user, stageDatasRuntime.get());
        }
        Log::Info("LoadData in " + std::to_string(watch.Milliseconds()) + "ms");
    }
    else
    {
        if (keepLiveProfile)
        {
            root->user = previous->user;
        }
        else
        {
            // A new player's first run counts as a session too.
            root->user->SetSession(root->user->Session() + 1);
        }
        Log::Info("CreateData in " + std::to_string(watch.Milliseconds()) + "ms");
    }
    gameData = root;

    // Built from nothing on each Load, so entries of an earlier load do not linger. Only balloons
    // and characters are gathered.
    std::vector<std::shared_ptr<ItemData>> items;
    AddItems<::BalloonDatas, BalloonData>(items, balloonDatasRuntime, ItemType::Balloon);
    AddItems<::CharacterDatas, CharacterData>(items, characterDatasRuntime, ItemType::Character);
    itemDatas = std::move(items);

    // A play time of 0 marks a profile that has not been through this step. Raising it to 1 keeps
    // later loads of the saved profile from counting as the first. IsFirstTime then stays true
    // until Clear.
    if (gameData->user->TotalTimePlay() == 0)
    {
        IsFirstTime = true;
        gameData->user->SetTotalTimePlay(1);
    }
    // Raised last, so listeners find the profile, the catalogues and the item list already in
    // place.
    OnLoaded.Raise(gameData);
}

bool DataManager::Save(bool saveCloud)
{
    if (instance == nullptr || !gameData || !gameData->user)
    {
        return false;
    }
    const Stopwatch watch;
    // ApplyLoadRules measures the session gap from this time at the next start, so it has to be
    // set before the file is written.
    gameData->user->SetLastTimeUpdate(DateTimeConverter::Now());
    // A kind without a runtime catalogue keeps the list that Load carried over from the file.
    if (stageDatasRuntime)
    {
        gameData->stages = stageDatasRuntime->stageSaveList();
    }
    if (balloonDatasRuntime)
    {
        gameData->balloons = balloonDatasRuntime->itemSaveList();
    }
    if (characterDatasRuntime)
    {
        gameData->characters = characterDatasRuntime->itemSaveList();
    }
    if (themeDatasRuntime)
    {
        gameData->themes = themeDatasRuntime->itemSaveList();
    }
    Log::Info("ConvertData in " + std::to_string(watch.Milliseconds()) + "ms");
    // SaveData reports its failure through lastSaveError, which is emptied again after a
    // successful write so that an old error does not outlive it.
    const bool written = FileExtend::SaveData(saveFileName, *gameData, &lastSaveError);
    if (written)
    {
        lastSaveError.clear();
        Log::Info("SaveData in " + std::to_string(watch.Milliseconds()) + "ms");
    }
    // The cloud copy is sent even if the file could not be written. The return value speaks for
    // the file alone.
    if (saveCloud)
    {
        SaveCloud(*gameData, [](int) { Log::Info("SaveCloud Done!"); });
    }
    return written;
}

Platform::Routine DataManager::DoLoad()
{
    // Load would throw without an instance, so the routine ends quietly instead.
    if (instance == nullptr)
    {
        co_return;
    }
    if (gameData)
    {
        Log::Warning("GameData not NULL");
    }
    else
    {
        Load();
    }
    float elapsed = 0.0f;
    // Load completes before it returns, so this waits only while a catalogue is missing; themes
    // are not waited for. It gives up after 5 seconds of added frame time, about 250 frames at
    // 0.02 seconds each, and then ends without an error.
    while ((!gameData || !stageDatasRuntime || !characterDatasRuntime || !balloonDatasRuntime) &&
           elapsed < 5.0f)
    {
        char seconds[32] = {};
        std::snprintf(seconds, sizeof(seconds), "%.1f", static_cast<double>(elapsed));
        Log::Warning(std::string("GameData load ") + seconds);
        elapsed += Platform::Time::frameTime();
        co_await Platform::NextFrame();
    }
}

// Removes only what is stored. The loaded profile and catalogues stay in memory until Clear.
void DataManager::Reset()
{
    FileExtend::DeleteData(FileExtend::FileNameToPath(std::string(saveFileName) + ".gd"));
    Platform::Preferences::DeleteAll();
    Log::Info("Reset game data");
}

void DataManager::ResetAndUpdateData()
{
    if (instance == nullptr)
    {
        return;
    }
    try
    {
        // Works on the assets, not the runtime catalogues. A missing asset throws and stops the
        // sequence, so the kinds before it are already updated and those after it are not.
        const auto update = [](auto& asset)
        {
            if (!asset)
            {
                throw std::runtime_error("a catalogue asset is missing");
            }
            asset->ResetData();
            asset->UpdateCost();
        };
        update(instance->stageDatas);
        update(instance->balloonDatas);
        update(instance->characterDatas);
        update(instance->themeDatas);
        Log::Info("Reset and Update data to BUILD!!!");
    }
    catch (const std::exception& error)
    {
        Log::Error("Please update and save DATA before build!!!");
        Log::Exception(error.what());
    }
}

void DataManager::GoogleGameServices_OnLoaded(std::shared_ptr<GameData> cloudData)
{
    if (!cloudData || !cloudData->user || !gameData || !gameData->user)
    {
        return;
    }
    // The profile with more play time wins, and a tie keeps the local one: local 120 against cloud
    // 120 changes nothing, while cloud 121 replaces the local profile.
    if (gameData->user->TotalTimePlay() >= cloudData->user->TotalTimePlay())
    {
        Log::Info("GoogleGameServices_OnLoaded May be update To Cloud");
        return;
    }
    Log::Info("GoogleGameServices_OnLoaded Convert To Client Start");
    gameData->user = cloudData->user;
    // Only stage progress is merged from the cloud; characters, balloons and themes keep their
    // local state.
    if (stageDatasRuntime && !cloudData->stages.empty())
    {
        stageDatasRuntime->ConvertToData(cloudData->stages);
    }
    OnLoaded.Raise(gameData);
    Log::Info("GoogleGameServices_OnLoaded Convert To Client Done");
}

void DataManager::Clear()
{
    gameData = nullptr;
    stageDatasRuntime = nullptr;
    characterDatasRuntime = nullptr;
    balloonDatasRuntime = nullptr;
    themeDatasRuntime = nullptr;
    itemDatas.clear();
    IsFirstTime = false;
    lastSaveError.clear();
}

const std::string& DataManager::LastSaveError()
{
    return lastSaveError;
}

void DataManager::OnCreate()
{
    // The most recently created instance becomes the active one. The subscription is kept because
    // OnDestroy needs it to remove the handler.
    instance = this;
    cloudSubscription = GPGSManager::OnLoaded.Add(&DataManager::GoogleGameServices_OnLoaded);
}

void DataManager::OnStart()
{
    if (loadOnStart)
    {
        Load();
    }
}

void DataManager::OnAppPause(bool paused)
{
    // The state manager's own pause hook sets the busy flag too, before or
    // after this one, so only an ad on screen stops the save.
    if (paused && saveOnPause && !AdsManager::IsShowing())
    {
        Save(false);
    }
}

void DataManager::OnAppQuit()
{
    if (saveOnQuit)
    {
        // Quitting also sends the data to the cloud, whereas a pause writes only the file.
        Save(true);
    }
}

void DataManager::OnDestroy()
{
    GPGSManager::OnLoaded.Remove(cloudSubscription);
    // If another instance has registered itself since, it must stay registered, so only the active
    // instance clears the pointer.
    if (instance == this)
    {
        instance = nullptr;
    }
}
