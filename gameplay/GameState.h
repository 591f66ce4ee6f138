#pragma once
// The one value the whole game flows through.
#include <cstdint>
#include <string>

enum class GameState : std::int32_t
{
    None = 0,
    LoadMain = 1,
    Idle = 2,
    LoadGame = 3,
    Init = 4,
    Ready = 5,
    Play = 6,
    Pause = 7,
    RebornContinue = 8,
    RebornCheckPoint = 9,
    WaitGameOver = 10,
    WaitReborn = 11,
    GameOver = 12,
    WaitComplete = 13,
    Complete = 14,
    Restart = 15,
    Next = 16,
    Tutorial = 17,
};

// The enumeration name, as shown in logs ("Play", "WaitGameOver").
std::string GameStateName(GameState state);
