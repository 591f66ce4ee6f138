#pragma once
// The base of the two top-level managers: maps every game-state change to
// one handler of the subclass.
//
// At creation it stores the instance and sets 60 frames per second with
// vertical sync off. Before its first frame it subscribes to
// GameStateManager::OnStateChanged and writes LoadMain; with two managers in
// a scene the second write holds the same value and raises nothing.
// Subclasses that override OnStart call this one first.
//
// Dispatch: Idle, LoadGame, Init, Ready, Pause, RebornContinue,
// RebornCheckPoint, WaitGameOver, GameOver, WaitComplete, Complete,
// Restart, Next and Tutorial each go to their handler; Play goes to
// ResumeGame after Pause and to PlayGame otherwise; None, LoadMain and
// WaitReborn reach no handler.
#include "gameplay/GameState.h"
#include "gameplay/GameStateManager.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Time.h"
#include "platform/tween/Tween.h"

#include <functional>
#include <string>

template <typename T> class GameManagerBase : public Platform::Component
{
public:
    // An identifier for tweens of the game managers.
    static inline const std::string GameTweenId = "GAME_TWEEN_ID";

    static T* instance() { return liveInstance; }

    virtual void TouchPanelEventScript_OnPointerDownHandle(Platform::Vector3 position) = 0;
    virtual void IdleGame() = 0;
    virtual void LoadGame() = 0;
    virtual void InitGame() = 0;
    virtual void PlayGame() = 0;
    virtual void PauseGame() = 0;
    virtual void ResumeGame() = 0;
    virtual void RestartGame() = 0;
    virtual void QuitGame() = 0;
    virtual void NextGame() = 0;
    virtual void WaitingGameOver() = 0;
    virtual void WaitingGameComplete() = 0;
    virtual void RebornContinueGame() = 0;
    virtual void RebornCheckPointGame() = 0;
    virtual void GameOver() = 0;
    virtual void CompleteGame() = 0;
    virtual void ReadyGame() = 0;
    virtual void TutotialGame() {}

    // Tweens the global time scale from 1 to endValue over timeAnimation
    // seconds (out-cubic, unscaled time), then calls actionOnDone.
    void DOSlowMotion(float endValue, float timeAnimation, std::function<void()> actionOnDone)
    {
        Platform::Tweens::Float(1.0f, endValue, timeAnimation, &Platform::Time::SetTimeScale)
            .SetEase(Platform::Ease::OutCubic)
            .SetUnscaled()
            .OnComplete(WhenSet(std::move(actionOnDone)));
    }

    // After timeDelay seconds tweens the time scale from its value then back
    // to 1 over timeAnimation seconds (out-cubic, unscaled time), then calls
    // actionOnDone.
    void DOStopSlowMotion(float timeAnimation, float timeDelay, std::function<void()> actionOnDone)
    {
        Platform::Tweens::To(&Platform::Time::timeScale, &Platform::Time::SetTimeScale, 1.0f, timeAnimation)
            .SetEase(Platform::Ease::OutCubic)
            .SetDelay(timeDelay)
            .SetUnscaled()
            .OnComplete(WhenSet(std::move(actionOnDone)));
    }

protected:
    void OnCreate() override
    {
        liveInstance = static_cast<T*>(this);
        Platform::Time::SetVSyncCount(0);
        Platform::Time::SetTargetFrameRate(60);
    }

    void OnStart() override
    {
        subscription = GameStateManager::OnStateChanged.Add(
            [this](GameState current, GameState last) { StateManager_OnStateChanged(current, last); });
        GameStateManager::LoadMain();
    }

    void OnDestroy() override
    {
        // A destroyed manager must not receive later changes.
        GameStateManager::OnStateChanged.Remove(subscription);
        if (liveInstance == static_cast<T*>(this))
        {
            liveInstance = nullptr;
        }
    }

    void StateManager_OnStateChanged(GameState current, GameState last)
    {
        switch (current)
        {
        case GameState::None:
        case GameState::LoadMain:
        case GameState::WaitReborn:
            break;
        case GameState::Idle:
            IdleGame();
            break;
        case GameState::LoadGame:
            LoadGame();
            break;
        case GameState::Init:
            InitGame();
            break;
        case GameState::Ready:
            ReadyGame();
            break;
        case GameState::Play:
            if (last == GameState::Pause)
            {
                ResumeGame();
            }
            else
            {
                PlayGame();
            }
            break;
        case GameState::Pause:
            PauseGame();
            break;
        case GameState::RebornContinue:
            RebornContinueGame();
            break;
        case GameState::RebornCheckPoint:
            RebornCheckPointGame();
            break;
        case GameState::WaitGameOver:
            WaitingGameOver();
            break;
        case GameState::GameOver:
            GameOver();
            break;
        case GameState::WaitComplete:
            WaitingGameComplete();
            break;
        case GameState::Complete:
            CompleteGame();
            break;
        case GameState::Restart:
            RestartGame();
            break;
        case GameState::Next:
            NextGame();
            break;
        case GameState::Tutorial:
            TutotialGame();
            break;
        }
    }

private:
    // The completion of a slow-motion tween: the caller's action, when set.
    static std::function<void()> WhenSet(std::function<void()> action)
    {
        return [action = std::move(action)]
        {
            if (action)
            {
                action();
            }
        };
    }

    static inline T* liveInstance = nullptr;
    Platform::EventId subscription = 0;
};
