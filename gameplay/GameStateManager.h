#pragma once
// The scene singleton that holds the game's one GameState.
//
// Every change is announced once through OnStateChanged(current, last),
// synchronously inside the write, to the handlers in the order they
// subscribed. Writing the value already held raises nothing (but still
// moves that value into LastState). A handler may write another state: that
// change is raised at once, nested, and the remaining handlers of the first
// change then run with the first change's values.
//
// Without a live manager every write is ignored and the state reads None.
#include "gameplay/GameState.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

class GameStateManager : public Platform::Component
{
public:
    using StateDelegate = Platform::Event<GameState, GameState>;

    // Handlers take (current, last).
    static StateDelegate OnStateChanged;

    // True while the application is paused, and while an ad is showing.
    static bool isBusy;

    static GameStateManager* instance() { return liveInstance; }
    static void SetInstance(GameStateManager* manager) { liveInstance = manager; }

    static GameState CurrentState();
    static void SetCurrentState(GameState value);
    static GameState LastState();

    // Shortcuts, each a plain write of its state.
    static void None() { SetCurrentState(GameState::None); }
    static void LoadMain() { SetCurrentState(GameState::LoadMain); }
    static void LoadGame() { SetCurrentState(GameState::LoadGame); }
    static void Init() { SetCurrentState(GameState::Init); }
    static void Ready() { SetCurrentState(GameState::Ready); }
    static void Play() { SetCurrentState(GameState::Play); }
    static void Pause() { SetCurrentState(GameState::Pause); }
    static void RebornContinue() { SetCurrentState(GameState::RebornContinue); }
    static void RebornCheckPoint() { SetCurrentState(GameState::RebornCheckPoint); }
    static void WaitGameOver() { SetCurrentState(GameState::WaitGameOver); }
    static void GameOver() { SetCurrentState(GameState::GameOver); }
    static void WaitComplete() { SetCurrentState(GameState::WaitComplete); }
    static void Complete() { SetCurrentState(GameState::Complete); }
    static void Restart() { SetCurrentState(GameState::Restart); }
    static void Next() { SetCurrentState(GameState::Next); }
    static void Tutorial() { SetCurrentState(GameState::Tutorial); }

    // Writes Idle; with force, writes None first so that Idle is raised even
    // when it is already held (handlers then see None, then Idle).
    static void Idle(bool force);

    GameState lastState = GameState::None;
    GameState current = GameState::None;

protected:
    void OnCreate() override;
    void OnAppPause(bool paused) override;
    void OnDestroy() override;

private:
    static GameStateManager* liveInstance;
};
