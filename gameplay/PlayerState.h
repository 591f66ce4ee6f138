#pragma once
// PlayerState: the player's judgement state, held by PlayerManager.
//
//   NONE     no state
//   IDLE     start pose (Init, Idle, a continue, Next)
//   READY    a road piece is within reach; re-written by the core on every
//            frame of its ready window
//   EAT      a candy was eaten
//   HIT      a trap was touched (the run goes on)
//   MISS     READY lasted readyTotalTime with nothing else written
//   FALL     the run is lost (WaitGameOver)
//   VICTORY  never set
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
