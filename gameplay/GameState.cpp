/*
 * Maps each state to its enumerator's spelling through a switch without a default, so a compiler
 * that warns about unhandled enumerators can point at a state added to the enum but not here.
 */
#include "gameplay/GameState.h"

std::string GameStateName(GameState state)
{
    // Each named state returns from inside the switch, so only a number cast to the enum reaches
    // the code after it: 42 gives "42" and not an empty text.
    switch (state)
    {
    case GameState::None:
        return "None";
    case GameState::LoadMain:
        return "LoadMain";
    case GameState::Idle:
        return "Idle";
    case GameState::LoadGame:
        return "LoadGame";
    case GameState::Init:
        return "Init";
    case GameState::Ready:
        return "Ready";
    case GameState::Play:
        return "Play";
    case GameState::Pause:
        return "Pause";
    case GameState::RebornContinue:
        return "RebornContinue";
    case GameState::RebornCheckPoint:
        return "RebornCheckPoint";
    case GameState::WaitGameOver:
        return "WaitGameOver";
    case GameState::WaitReborn:
        return "WaitReborn";
    case GameState::GameOver:
        return "GameOver";
    case GameState::WaitComplete:
        return "WaitComplete";
    case GameState::Complete:
        return "Complete";
    case GameState::Restart:
        return "Restart";
    case GameState::Next:
        return "Next";
    case GameState::Tutorial:
        return "Tutorial";
    }
    // Values outside the table print as their number, as an enum name would.
    return std::to_string(static_cast<std::int32_t>(state));
}
