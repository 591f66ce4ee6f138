/*
 * Passes placement calls on to the balloon's own transform and visibility to a separate main
 * object, so hiding the balloon this way leaves this component listening. The game state
 * subscription is taken when the component is enabled and given back when it is disabled, with
 * stateHandler linking the two.
 */
#include "gameplay/BalloonScript.h"

#include "gameplay/GameStateManager.h"
#include "music/SoundManager.h"
#include "platform/scene/Transform.h"

void BalloonScript::SetActive(bool value)
{
    if (auto* main = MainObject.Get())
    {
        main->SetActive(value);
    }
}

void BalloonScript::SetLocalPosition(float x, float y, float z)
{
    transform().SetLocalPosition({x, y, z});
}

void BalloonScript::SetLocalEulerAngles(float x, float y, float z)
{
    transform().SetLocalEulerAngles({x, y, z});
}

void BalloonScript::SetRotation(float x, float y, float z)
{
    transform().SetEulerAngles({x, y, z});
}

void BalloonScript::SetScaleY(float y)
{
    // The whole scale is read and written back so that x and z keep their values.
    Platform::Vector3 scale = transform().localScale();
    scale.y = y;
    transform().SetLocalScale(scale);
}

Platform::Vector3 BalloonScript::Position() const
{
    return transform().position();
}

void BalloonScript::OnEnabled()
{
    stateHandler = GameStateManager::OnStateChanged.Add([this](GameState current, GameState last)
                                                        { GameStateChanged(current, last); });
}

void BalloonScript::OnDisabled()
{
    // The callback captures this, so it must not outlive the active period.
    GameStateManager::OnStateChanged.Remove(stateHandler);
    stateHandler = 0;
}

void BalloonScript::GameStateChanged(GameState current, GameState /*last*/)
{
    if (current == GameState::WaitGameOver)
    {
        SoundManager::Play("sfx_bombexplode");
    }
}
