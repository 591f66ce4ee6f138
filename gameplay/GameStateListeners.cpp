/*
 * Two listeners forward game-state changes to scene-bound events. One maps a change to the
 * matching event at once; the other waits for a single chosen state and invokes its event after a
 * delay. Both subscribe with a lambda that captures this, so each keeps the id that Add returned
 * and hands it back on destruction.
 */
#include "gameplay/GameStateListeners.h"

#include "gameplay/FeedbackManager.h"
#include "gameplay/GameStateManager.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

void GSFeedbackListener::OnStart()
{
    subscription = GameStateManager::OnStateChanged.Add(
        [this](GameState current, GameState last) { GameStateManager_OnStateChanged(current, last); });
}

void GSFeedbackListener::OnDestroy()
{
    // A destroyed listener must not be called by later changes.
    GameStateManager::OnStateChanged.Remove(subscription);
}

void GSFeedbackListener::GameStateManager_OnStateChanged(GameState current, GameState /*last*/)
{
    // None shares the Init event, so a forced Idle from another state invokes OnGSInit and then
    // OnGSIdle.
    switch (current)
    {
    case GameState::None:
    case GameState::Init:
        OnGSInit.Invoke();
        break;
    case GameState::Idle:
        OnGSIdle.Invoke();
        break;
    case GameState::Ready:
        OnGSReady.Invoke();
        break;
    case GameState::Play:
        OnGSPlay.Invoke();
        break;
    case GameState::Pause:
        OnGSPause.Invoke();
        break;
    case GameState::RebornContinue:
    case GameState::RebornCheckPoint:
        OnGSReborn.Invoke();
        break;
    case GameState::WaitGameOver:
        OnGSWaitGameOver.Invoke();
        break;
    case GameState::GameOver:
        OnGSGameOver.Invoke();
        break;
    case GameState::WaitComplete:
        OnGSWaitComplete.Invoke();
        break;
    case GameState::Complete:
        OnGSComplete.Invoke();
        break;
    case GameState::Restart:
        OnGSRestart.Invoke();
        break;
    case GameState::LoadMain:
    case GameState::LoadGame:
    case GameState::WaitReborn:
    case GameState::Next:
    case GameState::Tutorial:
        break;
    }
}

// Subscribing at creation, not at start, lets this listener hear states written while other
// components are starting, such as LoadMain.
void GameStateFeedbackListener::OnCreate()
{
    subscription = GameStateManager::OnStateChanged.Add(
        [this](GameState current, GameState last) { GameStateManager_OnStateChanged(current, last); });
}

// Enabling only sets a flag and leaves the subscription alone, since listenningWhileDisable needs
// changes to arrive while the component is disabled.
void GameStateFeedbackListener::OnEnabled() { isActive = true; }

void GameStateFeedbackListener::OnDisabled() { isActive = false; }

void GameStateFeedbackListener::OnDestroy() { GameStateManager::OnStateChanged.Remove(subscription); }

void GameStateFeedbackListener::GameStateManager_OnStateChanged(GameState current, GameState /*last*/)
{
    // Checked when the change arrives and not again after the delay: a listener disabled in
    // between, or a state that has moved on, does not stop the event.
    if (current != gameState || !(isActive || listenningWhileDisable))
    {
        return;
    }
    Platform::Log::Info(gameObject().name() + ": " + GameStateName(current));
    // The delayed call may outlive this listener; it then does nothing.
    Platform::Handle<GameStateFeedbackListener> self(this);
    FeedbackManager::DelayCall(delay,
                               [self]
                               {
                                   if (auto* listener = self.Get())
                                   {
                                       listener->listenEvents.Invoke();
                                   }
                               });
}
