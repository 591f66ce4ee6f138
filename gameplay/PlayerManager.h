#pragma once
// The player: the character that runs along the road with its balloon.
// This holds what the character's presentation reads so far: the player's
// judgement state and its change event; steering comes with the player's
// own controllers.
#include "gameplay/Controller.h"
#include "platform/core/Event.h"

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
    // Raised with the new state whenever it changes.
    Platform::Event<PlayerState> OnPlayerStateChanged;

    PlayerManager() = default;
    // A copy starts with no subscribers of its own.
    PlayerManager(const PlayerManager& other) : Manager(other), playerState(other.playerState) {}

    PlayerState GetPlayerState() const { return playerState; }
    // Stores and announces a different state; the same one raises nothing.
    void SetPlayerState(PlayerState value);

private:
    PlayerState playerState = PlayerState::NONE;
};
