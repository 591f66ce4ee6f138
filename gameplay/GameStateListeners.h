#pragma once
// Components that turn game-state changes into scene-bound events for
// effects. Their bindings, listened state and delay are scene data.
#include "gameplay/FeedbackState.h"
#include "gameplay/GameState.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

// Invokes the event of each new state (None and Init share OnGSInit;
// LoadMain, LoadGame, WaitReborn, Next and Tutorial invoke nothing).
class GSFeedbackListener : public Platform::Component
{
public:
    FeedbackStateEvent OnGSInit;
    FeedbackStateEvent OnGSReady;
    FeedbackStateEvent OnGSIdle;
    FeedbackStateEvent OnGSPlay;
    FeedbackStateEvent OnGSPause;
    FeedbackStateEvent OnGSRestart;
    FeedbackStateEvent OnGSWaitGameOver;
    FeedbackStateEvent OnGSGameOver;
    FeedbackStateEvent OnGSWaitComplete;
    FeedbackStateEvent OnGSComplete;
    FeedbackStateEvent OnGSReborn;

protected:
    // Subscribes before its first frame and stays subscribed while it lives.
    void OnStart() override;
    void OnDestroy() override;

private:
    void GameStateManager_OnStateChanged(GameState current, GameState last);

    Platform::EventId subscription = 0;
};

// Invokes listenEvents, after delay seconds, each time the state becomes
// gameState, while enabled or, with listenningWhileDisable, also while not.
class GameStateFeedbackListener : public Platform::Component
{
public:
    float delay = 0.0f;
    GameState gameState = GameState::None;
    FeedbackStateEvent listenEvents;
    bool listenningWhileDisable = false;
    // True while the component is enabled.
    bool isActive = false;

protected:
    // Subscribes at creation and stays subscribed while it lives.
    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroy() override;

private:
    void GameStateManager_OnStateChanged(GameState current, GameState last);

    Platform::EventId subscription = 0;
};
