/*
 * Listens to the game's state changes and keeps what a later look at the current state could not
 * tell: whether play was reached, whether that run ended, and the frame of the latest Ready.
 * Settled combines these marks with the live state and the current popup. It changes nothing, so
 * it can be polled, and the first check that holds gives the answer.
 */
#include "app/scene/StartupWatch.h"

#include "gameplay/GameStateManager.h"
#include "platform/scene/Time.h"
#include "ui/PopupMes.h"
#include "ui/UIManager.h"

StartupWatch::StartupWatch()
{
    // The handler writes through this, so the subscription must not outlive the object; the
    // destructor removes it.
    subscription = GameStateManager::OnStateChanged.Add(
        [this](GameState current, GameState)
        {
            if (current == GameState::Play)
            {
                played = true;
            }
            else if (current == GameState::Ready)
            {
                readySince = Platform::Time::frameCount();
            }
            else if (played && (current == GameState::Complete || current == GameState::GameOver))
            {
                runEnded = true;
            }
        });
}

StartupWatch::~StartupWatch()
{
    GameStateManager::OnStateChanged.Remove(subscription);
}

std::optional<std::string> StartupWatch::Settled() const
{
    const GameState state = GameStateManager::CurrentState();
    const std::string name = GameStateName(state);
    // Asked first because the mark stays set: the state may have moved on since the run ended, and
    // the name is the current one.
    if (runEnded)
    {
        return name + " (the first run ended)";
    }
    if (state == GameState::Idle)
    {
        return name;
    }
    if (state == GameState::Ready && !played && Platform::Time::frameCount() - readySince >= kTouchWaitFrames)
    {
        // A first play waits for its first touch, which no one gives here.
        return name + " (the first play waits for its first touch)";
    }
    const UIAnimation* popup = UIManager::CurPopup();
    if (popup != nullptr && popup->Status() == UIAnimStatus::IsShow &&
        popup->gameObject().activeInHierarchy())
    {
        std::string why = name + " (the popup " + popup->gameObject().name() + " waits for an answer";
        // The title is quoted only when the shown popup is the PopupMes object itself.
        if (PopupMes::instance != nullptr && &PopupMes::instance->gameObject() == &popup->gameObject() &&
            PopupMes::instance->title != nullptr)
        {
            why += ": \"" + PopupMes::instance->title->text + "\"";
        }
        return why + ")";
    }
    return std::nullopt;
}
