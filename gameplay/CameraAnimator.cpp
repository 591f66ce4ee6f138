/*
 * Turns announced game states into animator triggers: creation subscribes a handler, the handler
 * looks the new state up in a fixed table, and destruction removes the subscription through its
 * stored id.
 */
#include "gameplay/CameraAnimator.h"

#include "gameplay/GameStateManager.h"

#include <string>

std::string_view CameraAnimator::TriggerFor(GameState state)
{
    switch (state)
    {
    case GameState::LoadMain:
        return "LoadMain";
    case GameState::Idle:
        return "Main";
    case GameState::LoadGame:
        return "LoadGame";
    case GameState::Ready:
        return "InGame";
    case GameState::WaitGameOver:
    case GameState::GameOver:
    case GameState::WaitComplete:
    case GameState::Complete:
        return "Result";
    case GameState::WaitReborn:
        return "Continue";
    default:
        return "";
    }
}

void CameraAnimator::OnCreate()
{
    anim = GetComponent<Platform::Animator>();
    // The lambda captures this, so the id kept here has to be removed before the component goes
    // away.
    stateSubscription = GameStateManager::OnStateChanged.Add([this](GameState current, GameState last)
                                                             { GameStateChanged(current, last); });
}

void CameraAnimator::OnDestroy()
{
    GameStateManager::OnStateChanged.Remove(stateSubscription);
}

void CameraAnimator::GameStateChanged(GameState current, GameState /*last*/)
{
    const std::string_view trigger = TriggerFor(current);
    // States outside the table give an empty name and keep the current framing: Play fires
    // nothing, so the "InGame" view set by Ready stays.
    if (anim != nullptr && !trigger.empty())
    {
        anim->SetTrigger(std::string(trigger));
    }
}
