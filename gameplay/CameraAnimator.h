#pragma once
// The game camera's framing by game state, as triggers of the animator on
// the same object (fetched when created):
//   LoadMain "LoadMain", Idle "Main", LoadGame "LoadGame", Ready "InGame",
//   WaitGameOver, GameOver, WaitComplete and Complete "Result",
//   WaitReborn "Continue"; any other state none.
#include "gameplay/GameState.h"
#include "platform/core/Event.h"
#include "platform/render/Animator.h"
#include "platform/scene/Component.h"

#include <string_view>

class CameraAnimator : public Platform::Component
{
public:
    Platform::Animator* anim = nullptr;

    // The trigger for a state; empty for none.
    static std::string_view TriggerFor(GameState state);

    void GameStateChanged(GameState current, GameState last);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    Platform::EventId stateSubscription = 0;
};
