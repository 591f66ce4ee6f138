#pragma once
// The gameplay core: the top-level manager of the run. Its handlers are
// filled in as the run's clock, road and judgement arrive; for now it only
// takes part in the state flow through GameManagerBase.
#include "gameplay/GameManagerBase.h"
#include "gameplay/PlayerManager.h"

class GameCoreManager : public GameManagerBase<GameCoreManager>
{
public:
    // The travel velocity of the run, units per second of song time; zero
    // until the first Init. Road points are time x Speed.
    static inline Platform::Vector3 Speed = Platform::Vector3::Zero();

    // Scene data: the player of the run.
    PlayerManager* player = nullptr;

    // The player of the live core; nullptr without one.
    static PlayerManager* Player();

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
};
