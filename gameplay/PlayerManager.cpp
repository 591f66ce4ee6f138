#include "gameplay/PlayerManager.h"

void PlayerManager::SetPlayerState(PlayerState value)
{
    if (value == playerState)
    {
        return;
    }
    playerState = value;
    OnPlayerStateChanged.Raise(value);
}
