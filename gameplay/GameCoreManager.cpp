#include "gameplay/GameCoreManager.h"

#include "gameplay/GameStatistics.h"
#include "ui/UIToggle.h"

#include <cmath>

PlayerManager* GameCoreManager::Player()
{
    GameCoreManager* core = instance();
    return core != nullptr ? core->player.Get() : nullptr;
}

void GameCoreManager::DoPerfect()
{
    GameStatistics::SetPerfectToScale(GameStatistics::PerfectToScale() + 1);
    GameStatistics::SetPerfect(GameStatistics::Perfect() + 1);
    perfectCount += 1;
}

void GameCoreManager::DoNormal()
{
    GameStatistics::SetPerfectToScale(0);
    GameStatistics::SetPerfect(0);
    GameStatistics::SetScore(GameStatistics::Score() + 1);
}

void GameCoreManager::DoMiss()
{
    GameStatistics::SetPerfectToScale(0);
    GameStatistics::SetPerfect(0);
    perfectCount = static_cast<int>(std::lround(static_cast<float>(perfectCount) * 0.8f));
    UIVibrate::Vibrate();
}

void GameCoreManager::TouchPanelEventScript_OnPointerDownHandle(Platform::Vector3 /*position*/)
{
}
void GameCoreManager::IdleGame()
{
}
void GameCoreManager::LoadGame()
{
}
void GameCoreManager::InitGame()
{
}
void GameCoreManager::PlayGame()
{
}
void GameCoreManager::PauseGame()
{
}
void GameCoreManager::ResumeGame()
{
}
void GameCoreManager::RestartGame()
{
}
void GameCoreManager::QuitGame()
{
}
void GameCoreManager::NextGame()
{
}
void GameCoreManager::WaitingGameOver()
{
}
void GameCoreManager::WaitingGameComplete()
{
}
void GameCoreManager::RebornContinueGame()
{
}
void GameCoreManager::RebornCheckPointGame()
{
}
void GameCoreManager::GameOver()
{
}
void GameCoreManager::CompleteGame()
{
}
void GameCoreManager::ReadyGame()
{
}
