#pragma once
// UIInGame: the in-game display's panel: the stage name and the pause,
// resume, back and play buttons.
//
// The buttons follow the game state:
//   Init      play shown (unless the run comes from a continue or a
//             restart, which start by themselves), pause, resume and back
//             hidden; the stage name is the current stage's
//   Play      play hidden, pause shown, resume and back hidden
//   Pause     pause hidden, resume and back shown
//   GameOver  pause, resume and back hidden
// and stay as they are in every other state. Resuming is a touch on the
// play area, so the resume button only shows the way. The back button asks
// "BACK!?" in Pause, and its "Ok" returns to the main screen.
//
// Every part but the play button is optional; anim is the panel animator on
// the same object when not set. The state subscription is made when created
// and dropped when destroyed.
#include "gameplay/GameState.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "ui/UIAnimation.h"

class UIInGame : public Platform::Component
{
public:
    UIAnimation* anim = nullptr;
    Platform::Button* pauseButton = nullptr;
    Platform::Button* resumeButton = nullptr;
    Platform::Button* backButton = nullptr;
    Platform::Button* playButton = nullptr;
    Platform::Text* stageName = nullptr;

    // The panel's status (IsHide without an animator).
    UIAnimStatus Status() const;
    void Show();
    void Hide();

    // Bound in the scene: starts the run in Init, else tells the player why not.
    void BtnPlay_onClick();
    void backButtonOnClick();
    void GameStateManager_OnStateChanged(GameState current, GameState last);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    Platform::EventId stateSubscription = 0;
};
