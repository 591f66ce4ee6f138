#include "screens/GameUIManager.h"

#include "data/DataManager.h"
#include "music/MusicManager.h"
#include "music/OnlineDataSample.h"
#include "music/SoundManager.h"
#include "platform/math/Random.h"
#include "screens/UILoadGame.h"

#include <string>

UIAnimation* GameUIManager::MainScreen()
{
    return instance() != nullptr ? instance()->mainScreen : nullptr;
}

void GameUIManager::Play()
{
    GameStateManager::Play();
}

Platform::Routine GameUIManager::WaitToAutoPlay()
{
    const Platform::WaitForSeconds poll(0.1f);
    while (true)
    {
        const GameState seen = GameStateManager::CurrentState();
        co_await poll;
        if (seen == GameState::Ready)
        {
            GameStateManager::Play();
            co_return;
        }
    }
}

void GameUIManager::OnDestroy()
{
    Platform::Tweens::Kill(this);
    GameManagerBase<GameUIManager>::OnDestroy();
}

void GameUIManager::TouchPanelEventScript_OnPointerDownHandle(Platform::Vector3 /*position*/)
{
}
void GameUIManager::QuitGame()
{
}
void GameUIManager::GameOver()
{
}
void GameUIManager::CompleteGame()
{
}

void GameUIManager::IdleGame()
{
    UILoadGame::Hide();
}

void GameUIManager::LoadGame()
{
    OnlineDataSample::TryPrepairDataToPlay(DataManager::CurrentStage(),
                                           [](bool done)
                                           {
                                               if (!done)
                                               {
                                                   GameStateManager::Idle(true);
                                               }
                                           });
}

void GameUIManager::ReadyGame()
{
    StartRoutine(WaitForLoading(nullptr));
}

Platform::Routine GameUIManager::WaitForLoading(std::function<void()> onComplete)
{
    while (UILoadGame::currentProcess < 1.0f)
    {
        UILoadGame::Process(-1.0f, 1.0f, "");
        co_await Platform::NextFrame{};
    }
    UILoadGame::Hide();
    if (onComplete)
    {
        onComplete();
    }
}

void GameUIManager::InitGame()
{
    Platform::Tweens::Kill(this);
}

void GameUIManager::PlayGame()
{
    MusicManager::UnPause(1.0f);
}

void GameUIManager::PauseGame()
{
    MusicManager::Pause();
}

void GameUIManager::ResumeGame()
{
    MusicManager::UnPause(1.0f);
}

void GameUIManager::RestartGame()
{
    Platform::Tweens::DelayedCall(
        0.25f,
        [manager = handle<GameUIManager>()]
        {
            GameStateManager::Init();
            if (GameUIManager* live = manager.Get())
            {
                live->StartRoutine(live->WaitToAutoPlay());
            }
        },
        true);
}

void GameUIManager::NextGame()
{
    GameStateManager::LoadGame();
}

void GameUIManager::WaitingGameOver()
{
    SoundManager::Play("sfx_crowd_oohs_0" + std::to_string(Platform::Random::Range(1, 6)));
    MusicManager::Stop(nullptr, true, 1.5f);
    Platform::Tweens::DelayedCall(1.0f,
                                  []
                                  {
                                      if (GameStateManager::CurrentState() == GameState::WaitGameOver)
                                      {
                                          GameStateManager::GameOver();
                                      }
                                  })
        .SetId(this);
}

void GameUIManager::WaitingGameComplete()
{
    SoundManager::Play("sfx_crowd_applause_0" + std::to_string(Platform::Random::Range(1, 4)));
    MusicManager::Stop(nullptr, true, 1.5f);
    Platform::Tweens::DelayedCall(3.0f,
                                  []
                                  {
                                      if (GameStateManager::CurrentState() == GameState::WaitComplete)
                                      {
                                          GameStateManager::Complete();
                                      }
                                  })
        .SetId(this);
}

void GameUIManager::RebornContinueGame()
{
    GameStateManager::Init();
    StartRoutine(WaitToAutoPlay());
}

void GameUIManager::RebornCheckPointGame()
{
    RebornContinueGame();
}
