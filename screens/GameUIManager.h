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
#include "data/DateTimeConverter.h"
#include "gameplay/GameManagerBase.h"
#include "platform/routine/Routine.h"

#include <chrono>
#include <functional>

class UIAnimation;
class PopupStage;
class UIInGame;
class UIGameOver;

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

    // The live manager's main screen panel; none without a manager.
    static UIAnimation* MainScreen();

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
    void OnDestroy() override;

private:
    // Starts WaitToAutoPlay in place of one still waiting.
    void StartAutoPlay();
    // Hides the result screen unless it is hidden.
    void HideResult();
    void ShowQuitPopup();

    Platform::RoutineHandle autoPlay;
};
