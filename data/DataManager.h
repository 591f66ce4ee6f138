#pragma once
// DataManager: the owner of the game's data for the whole process: the one
// GameData root (configuration, profile, saved progress) and one runtime
// catalogue of each item kind. Everything else reaches the data through its
// static accessors; none is set before the data has been loaded.
//
// Load builds the runtime catalogues from the assets (once per process),
// reads the save file "GameData.gd", merges the saved progress into the
// catalogues, applies the load rules to the profile and raises OnLoaded:
// - a saved profile counts a new session when at least 900 s have passed
//   since its last save; its star total is the catalogue's; a balance of
//   1000000 or more goes through the coin setter's reset; the build number
//   is stored as the current (and, when unset, the install) version;
// - a missing or unreadable file is a new player: defaults, session 1; an
//   unreadable one is first moved aside (FileExtend::SetAsideRecord), so the
//   next save cannot overwrite it, and the log says where it went;
// - a kind whose catalogue asset is missing keeps its saved list as read, so
//   a save writes it back rather than an empty one;
// - a second load in one process (the start hook and the start-up routine
//   both load) keeps the live profile, so nothing written into it in
//   between (such as the A/B group) is lost.
//
// Save writes the root atomically: a failed save leaves the previous file
// whole and returns false. The component saves when the application pauses
// (unless an ad is on screen: the busy flag cannot tell that alone, since
// the pause itself sets it, depending on hook order) and when it quits.
#include "data/GameData.h"
#include "data/SkinDatas.h"
#include "data/StageDatas.h"
#include "platform/core/Event.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class DataManager : public Platform::Component
{
public:
    using LoadedDelegate = Platform::Event<std::shared_ptr<GameData>>;

    // Scene values: the five assets and the three flags.
    std::shared_ptr<ConfigData> configData;
    std::shared_ptr<::StageDatas> stageDatas;
    std::shared_ptr<::CharacterDatas> characterDatas;
    std::shared_ptr<::BalloonDatas> balloonDatas;
    std::shared_ptr<::ThemeDatas> themeDatas;
    bool loadOnStart = true;
    bool saveOnPause = true;
    bool saveOnQuit = true;

    // Fills the five assets from the built-in resources (data/*.json).
    void UseBuiltInAssets();

    // Raised at the end of every load and by the cloud merge.
    static LoadedDelegate OnLoaded;
    // True when this load found a profile that had never played.
    static bool IsFirstTime;

    static DataManager* instance;
    static std::shared_ptr<GameData> gameData;

    // The root's configuration and profile, or null without data.
    static ::GameConfig* GameConfig();
    static void SetGameConfig(const ::GameConfig& value);
    static ::UserData* UserData();

    // The runtime catalogues, or null before the data is loaded.
    static std::shared_ptr<::StageDatas> StageDatas();
    static void SetStageDatas(std::shared_ptr<::StageDatas> value);
    static std::shared_ptr<::CharacterDatas> CharacterDatas();
    static void SetCharacterDatas(std::shared_ptr<::CharacterDatas> value);
    static std::shared_ptr<::BalloonDatas> BalloonDatas();
    static void SetBalloonDatas(std::shared_ptr<::BalloonDatas> value);
    static std::shared_ptr<::ThemeDatas> ThemeDatas();
    static void SetThemeDatas(std::shared_ptr<::ThemeDatas> value);
    // Every balloon, then every character, for the reward picker.
    static std::vector<std::shared_ptr<ItemData>>& ItemDatas();

    // Current of each runtime catalogue, or null without it.
    static std::shared_ptr<StageData> CurrentStage();
    static std::shared_ptr<CharacterData> CurrentCharacter();
    static std::shared_ptr<BalloonData> CurrentBalloon();
    static std::shared_ptr<ThemeData> CurrentTheme();

    // Throws std::runtime_error without a registered component.
    static void Load();
    // Saves when a component is registered and a profile exists; false when
    // nothing was written.
    static bool Save(bool saveCloud);
    // Why the last save that tried to write did not; "" when it wrote the
    // file, or before any such save (the quit hook's result, for callers).
    static const std::string& LastSaveError();
    // The start-up wait: loads unless loaded, then waits (at most 5 s of
    // frame time) for the data and the stage, character and balloon
    // catalogues, logging each frame it waits.
    static Platform::Routine DoLoad();
    // Deletes the save file and every preference, for a clean start.
    static void Reset();
    // Editor tool: resets and prices the four catalogue assets.
    static void ResetAndUpdateData();

    // Cloud stubs, answering at once: SaveCloud onDone(-1), LoadCloud onDone(-1, none).
    template <typename T> static void SaveCloud(const T& data, const std::function<void(int)>& onDone)
    {
        (void)data;
        if (onDone)
        {
            onDone(-1);
        }
    }
    template <typename T> static void LoadCloud(const std::function<void(int, std::shared_ptr<T>)>& onDone)
    {
        if (onDone)
        {
            onDone(-1, nullptr);
        }
    }

    // Takes a cloud save whose profile has played longer than the local one.
    static void GoogleGameServices_OnLoaded(std::shared_ptr<GameData> cloudData);

    // Drops every static: the runtime catalogues, the data and the events'
    // flags (tests and a fresh start).
    static void Clear();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;
    void OnDestroy() override;

private:
    static std::shared_ptr<::StageDatas> stageDatasRuntime;
    static std::shared_ptr<::CharacterDatas> characterDatasRuntime;
    static std::shared_ptr<::BalloonDatas> balloonDatasRuntime;
    static std::shared_ptr<::ThemeDatas> themeDatasRuntime;
    static std::vector<std::shared_ptr<ItemData>> itemDatas;
    static std::string lastSaveError;
    Platform::EventId cloudSubscription = 0;
};
