#pragma once
// The player: the character that runs along the road and the balloon above
// it. So far it carries what the core reads and writes: the run's speed and
// the player's judgement state with its change event.
#include "gameplay/Controller.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"

#include <cstdint>

enum class PlayerState : std::int32_t
{
    NONE = 0,
    IDLE = 1,
    READY = 2,
    EAT = 3,
    HIT = 4,
    MISS = 5,
    FALL = 6,
    VICTORY = 7,
};

class PlayerManager : public Manager
{
public:
    // The run's travel velocity; the core writes it at each Init.
    Platform::Vector3 speed = Platform::Vector3::Zero();

    // Raised with the new state when it changes.
    Platform::Event<PlayerState> OnPlayerStateChanged;

    PlayerState GetPlayerState() const { return playerState; }
    // Raises OnPlayerStateChanged when the value differs.
    void SetPlayerState(PlayerState value);

private:
    PlayerState playerState = PlayerState::NONE;
};
