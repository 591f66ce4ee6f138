#include "screens/GameUIManager.h"

#include "data/DataManager.h"
#include "music/OnlineDataSample.h"
#include "screens/UILoadGame.h"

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
