#include "gameplay/GameCoreManager.h"

PlayerManager* GameCoreManager::Player()
{
    GameCoreManager* core = instance();
    return core != nullptr ? core->player : nullptr;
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
