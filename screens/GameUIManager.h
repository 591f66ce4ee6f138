#pragma once
// GameUIManager: the screen flow by game state. This holds the steps a run
// needs so far: LoadGame asks the stage preparation for the current stage
// (a failure returns to the main screen through None and Idle), Ready fills
// the loading overlay to 1 before the in-game display, and Idle hides the
// overlay. The other states reach empty handlers.
#include "gameplay/GameManagerBase.h"
#include "platform/routine/Routine.h"

#include <functional>

class GameUIManager : public GameManagerBase<GameUIManager>
{
public:
    void TouchPanelEventScript_OnPointerDownHandle(Platform::Vector3) override {}
    void IdleGame() override;
    void LoadGame() override;
    void InitGame() override {}
    void PlayGame() override {}
    void PauseGame() override {}
    void ResumeGame() override {}
    void RestartGame() override {}
    void QuitGame() override {}
    void NextGame() override {}
    void WaitingGameOver() override {}
    void WaitingGameComplete() override {}
    void RebornContinueGame() override {}
    void RebornCheckPointGame() override {}
    void GameOver() override {}
    void CompleteGame() override {}
    void ReadyGame() override;

    // Advances the overlay once per frame while it is below 1, then hides it
    // and calls onComplete (when set).
    Platform::Routine WaitForLoading(std::function<void()> onComplete);
};
