#pragma once
// The gameplay core: the top-level manager of the run. Its handlers are
// filled in as the run's clock, road and judgement arrive; for now it takes
// part in the state flow through GameManagerBase, holds the player and
// carries the scoring hooks that the feedback bus is bound to:
//   DoPerfect  streak + 1, perfects + 1, perfectCount + 1
//   DoNormal   streak and perfects back to 0, score + 1
//   DoMiss     streak and perfects back to 0, perfectCount loses a fifth
//              (rounded to nearest), the handset vibrates when allowed
#include "gameplay/GameManagerBase.h"
#include "gameplay/PlayerManager.h"

class GameCoreManager : public GameManagerBase<GameCoreManager>
{
public:
    // The travel velocity of the run, units per second of song time; zero
    // until the first Init. Road points are time x Speed.
    static inline Platform::Vector3 Speed = Platform::Vector3::Zero();

    Platform::Handle<PlayerManager> player;
    // The accuracy count: one per perfect, a fifth lost at each miss.
    int perfectCount = 0;

    // The player of the live core (nullptr without one).
    static PlayerManager* Player();

    void DoPerfect();
    void DoNormal();
    void DoMiss();

    void RemapReferences(const Platform::ReferenceMap& map) override { map.Remap(player); }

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
