#include "gameplay/GameStateManager.h"

#include "foundation/DebugMode.h"

GameStateManager::StateDelegate GameStateManager::OnStateChanged;
bool GameStateManager::isBusy = false;
GameStateManager* GameStateManager::liveInstance = nullptr;

GameState GameStateManager::CurrentState()
{
    return liveInstance != nullptr ? liveInstance->current : GameState::None;
}

GameState GameStateManager::LastState()
{
    return liveInstance != nullptr ? liveInstance->lastState : GameState::None;
}

void GameStateManager::SetCurrentState(GameState value)
{
    GameStateManager* manager = liveInstance;
    if (manager == nullptr)
    {
        return;
    }
    // The last state moves on every write, also a write of the value held.
    manager->lastState = manager->current;
    if (value == manager->current)
    {
        return;
    }
    manager->current = value;
    if (DebugMode::IsDebugMode())
    {
        DebugMode::Log("StateChanged: " + GameStateName(manager->lastState) + " -> " +
                       GameStateName(manager->current));
    }
    // Read once, so nested writes by handlers cannot change what the later
    // handlers of this change receive.
    const GameState raisedCurrent = manager->current;
    const GameState raisedLast = manager->lastState;
    OnStateChanged.Raise(raisedCurrent, raisedLast);
}

void GameStateManager::Idle(bool force)
{
    if (force)
    {
        None();
    }
    SetCurrentState(GameState::Idle);
}

void GameStateManager::OnCreate() { liveInstance = this; }

void GameStateManager::OnAppPause(bool paused) { isBusy = paused; }

void GameStateManager::OnDestroy()
{
    // A destroyed manager must not be reached through the static accessors.
    if (liveInstance == this)
    {
        liveInstance = nullptr;
    }
}
