#pragma once
// GameUIManager: the screen flow by game state. Every game-state change
// reaches one of its handlers (GameManagerBase):
//
//   Idle               hides the loading overlay, shows the main screen,
//                      hides the in-game display and the result screen; the
//                      result's continues are counted afresh and a pending
//                      automatic start is cancelled
//   LoadGame           asks the stage preparation for the current stage (a
//                      failure returns to the main screen through None and
//                      Idle)
//   Init               hides every registered popup, then kills the pending
//                      GameOver and Complete delays
//   Ready              fills the loading overlay to 1 (WaitForLoading), then
//                      hides the main screen and shows the in-game display
//   Play, resume       the music resumes with a 1 s fade-in
//   Pause              the music pauses
//   WaitGameOver       crowd sound, the music stops with a 1.5 s pitch fade,
//                      and 1 s of game time later, when the state is still
//                      WaitGameOver, GameOver
//   WaitComplete       applause, the same stop, and 3 s later, when the
//                      state is still WaitComplete, Complete
//   GameOver, Complete hide the in-game display and open the result screen
//                      (its continue offer or its result)
//   RebornContinue,    hide the result screen, Init at once, then the run
//   RebornCheckPoint   starts by itself (WaitToAutoPlay)
//   Restart            0.25 s of real time later Init, then the same start
//   Next               LoadGame
// The GameOver and Complete delays carry this manager as their tween id.
// At most one automatic start waits at a time: a new one replaces it.
//
// The back key, in the late-frame hook of every frame, the first rule that
// applies deciding: nothing in WaitGameOver or WaitComplete; else a shown
// registered popup (the first) is hidden; else nothing while a registered
// screen or popup animates; else the shown result screen in GameOver or
// Complete is left through its own Back; else over the shown in-game
// display Play and Pause swap; else on the shown main screen in Idle the
// quit popup asks, and its "Quit" saves and quits the application.
//
// Start-up (LoadGameData, from the first frame until the main screen or the
// first stage is on screen), in order: the saved game, the current skins
// announced, the build number recorded, the remote-configuration defaults,
// the remote services' check and fetch (5 s each), the remote stage list
// (15 s at most: a later answer is dropped), the games-service check, the
// splash's least time on the local clock (DateTimeConverter::Now), then one
// way on: a first play goes straight into the current stage; a build below
// the suggested version gets the update prompt (its back key takes "Later");
// else the launch rewards, then the main screen, and Idle once it is shown.
// A state moved on from LoadMain by something else before then (a tool that
// runs a stage at once) gets no way on.
// Remote values the remote configuration does not hold (its getters' -9999,
// or an empty stage-list address) leave the loaded configuration as it was.
//
// Launch rewards (CheckNotificationCloud, CheckNotificationLocal): a kept
// push message's coin gift (a whole number from 0 to maxPushCoin, else 0)
// or https address, else the fired local notifications' stage unlocks,
// reminder or hourly gift. Each way is reported as the launch's open source;
// every way ends in onDone exactly once. The game is saved once the records
// read back are applied (they are deleted as they are read) and after each
// gift is claimed.
#include "data/CloudStages.h"
#include "data/DateTimeConverter.h"
#include "gameplay/GameManagerBase.h"
#include "platform/routine/Routine.h"
#include "platform/services/RemoteServices.h"
#include "services/FirebaseStatus.h"
#include "services/NotiData.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class UIAnimation;
class PopupStage;
class UIInGame;
class UIGameOver;
struct GameConfig;
class UserData;

class GameUIManager : public GameManagerBase<GameUIManager>
{
public:
    // The least time, in whole seconds, the splash stays before start-up
    // goes on.
    float waitTimeForLoadAd = 1.0f;
    // Scene-set; the splash may be absent.
    UIAnimation* splashScreen = nullptr;
    UIAnimation* mainScreen = nullptr;
    PopupStage* popupStages = nullptr;
    UIInGame* inGameScreen = nullptr;
    UIGameOver* gameOverScreen = nullptr;
    // Local clock (DateTimeConverter::Now), set at construction and again at creation.
    DateTimeConverter::TimePoint startLoadTime = DateTimeConverter::Now();

    // The longest wait for the remote stage list, in seconds of frame time.
    static constexpr float stageListTimeOut = 15.0f;
    // The largest coin gift a push message can carry.
    static constexpr std::int32_t maxPushCoin = 10000;
    // The update prompt's texts (a push message's address falls back on them).
    static inline const std::string updateTitle = "New version avaiable!";
    static inline const std::string updateMessage = "We are trying to improve the game quality by updating "
                                                    "it regularly.\nPlease update new version for the "
                                                    "best experience!";

    // The instance's main screen and result screen; null without an instance.
    static UIAnimation* MainScreen();
    static UIGameOver* GameOverScreen();
    // DataManager's configuration and profile.
    static ::GameConfig* gameConfig();
    static ::UserData* userData();

    // One remote-configuration default: its key and boxed value.
    using RemoteDefault = std::pair<std::string, Platform::ConfigDefault>;
    // The defaults from the configuration as loaded and the profile's group
    // (reading it draws one for a profile without), in insertion order:
    // ABTesting, playAtFirstTime, timePlayToShowAds, timePlayRedueToShowAds,
    // suggestUpdateVersion, gameStageUrl, gameLevelMin, gameLevelMax,
    // notiLocalHappyTime. Empty without a profile and a configuration.
    static std::vector<RemoteDefault> RemoteConfigDefaults();

    // The start-up routine (see above); started by the first-frame hook.
    Platform::Routine LoadGameData();
    // The fetch's answer, on the remote services' thread: on Completed the
    // remote values go into the profile's group and the configuration; in
    // every case the event "DoFetchRemoteData_" + the status name is handed
    // to the main thread.
    static void OnFetchRemoteData(FirebaseStatus status);
    // The remote stage list (none when nothing was read) merged into the
    // stage catalogue: a known id updates its stage, unless that stage is
    // the player's own (Local); an unknown one with tracks is added; an
    // entry without id or, when new, without tracks is skipped; a failing
    // entry is logged. Then the catalogue is sorted by index, stably.
    static void MergeCloudStages(const CloudStages* cloud);
    // The update prompt: "Update" opens the store page and start-up stops
    // there; "Later", or a hide without a button (the back key), shows the
    // main screen.
    void ForeUpdate();
    // Hides the splash, shows the main screen and writes Idle once it is shown.
    void ShowMainScreen();

    // The launch rewards (see above).
    void CheckNotificationCloud(std::function<void()> onDone);
    void CheckNotificationLocal(std::function<void()> onDone);
    // CheckNotificationLocal's handler of the records read back.
    void OnNotificationRecords(std::vector<NotiData> records, std::function<void()> onDone);
    // A push message's coin text as a gift: a whole number from 0 to
    // maxPushCoin, else 0.
    static std::int32_t PushCoinAmount(const std::string& text);

    // Debug panel: switch every stage's (balloon's, character's) lock and
    // save; the stage list is refilled.
    void UnlockAllStages();
    void UnlockAllBallons();
    void UnlockAllCharacter();

    // Sets the state to Play (bound to a scene button).
    void Play();

    // Advances the overlay once per frame while it is below 1, then hides it
    // and calls onComplete (when set).
    Platform::Routine WaitForLoading(std::function<void()> onComplete);

    // The automatic start after a continue or restart: polls the state every
    // 0.1 s and writes Play once it has seen Ready. There is no time-out.
    Platform::Routine WaitToAutoPlay();

    void TouchPanelEventScript_OnPointerDownHandle(Platform::Vector3 position) override;
    void IdleGame() override;
    void LoadGame() override;
    void InitGame() override;
    void PlayGame() override;
    void PauseGame() override;
    void ResumeGame() override;
    void RestartGame() override;
    void QuitGame() override;
    void NextGame() override;
    void WaitingGameOver() override;
    void WaitingGameComplete() override;
    void RebornContinueGame() override;
    void RebornCheckPointGame() override;
    void GameOver() override;
    void CompleteGame() override;
    void ReadyGame() override;

protected:
    void OnLateFrame() override;
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    // Starts WaitToAutoPlay in place of one still waiting.
    void StartAutoPlay();
    // Hides the result screen unless it is hidden.
    void HideResult();
    void ShowQuitPopup();

    Platform::RoutineHandle autoPlay;
};
