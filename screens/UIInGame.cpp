/*
 * Runs the in-game controls as a loop through the game state: clicks ask GameStateManager for a
 * change, and its state callback, not the click handlers, decides which buttons show. The callback
 * is registered at creation and removed at destruction. Showing or hiding the whole panel is
 * separate and goes through anim.
 */
#include "screens/UIInGame.h"

#include "data/DataManager.h"
#include "data/StageData.h"
#include "gameplay/GameStateManager.h"
#include "ui/PopupMes.h"
#include "ui/UIToast.h"

namespace
{

void SetShown(Platform::Button* button, bool shown)
{
    if (button != nullptr)
    {
        button->gameObject().SetActive(shown);
    }
}

} // namespace

void UIInGame::OnCreate()
{
    if (anim == nullptr)
    {
        anim = gameObject().GetComponent<UIAnimation>();
    }
    // The callback captures this, so the handle is kept for OnDestroy; left registered, it would
    // run on a destroyed component.
    stateSubscription = GameStateManager::OnStateChanged.Add(
        [this](GameState current, GameState last) { GameStateManager_OnStateChanged(current, last); });
}

void UIInGame::OnStart()
{
    if (pauseButton != nullptr)
    {
        pauseButton->onClick.AddListener([] { GameStateManager::Pause(); });
    }
    if (backButton != nullptr)
    {
        backButton->onClick.AddListener([this] { backButtonOnClick(); });
    }
    if (resumeButton != nullptr)
    {
        resumeButton->onClick.AddListener([] {});
    }
}

void UIInGame::OnDestroy()
{
    GameStateManager::OnStateChanged.Remove(stateSubscription);
}

UIAnimStatus UIInGame::Status() const
{
    // Without a panel the screen counts as hidden.
    return anim != nullptr ? anim->Status() : UIAnimStatus::IsHide;
}

void UIInGame::Show()
{
    if (anim != nullptr)
    {
        anim->Show(nullptr, nullptr, false);
    }
}

void UIInGame::Hide()
{
    if (anim != nullptr)
    {
        anim->Hide();
    }
}

void UIInGame::BtnPlay_onClick()
{
    // A run starts only from Init; in other states the press just shows a notice.
    if (GameStateManager::CurrentState() == GameState::Init)
    {
        GameStateManager::Play();
    }
    else
    {
        UIToast::ShowNotice("Game have to INIT first.");
    }
}

void UIInGame::backButtonOnClick()
{
    if (GameStateManager::CurrentState() != GameState::Pause)
    {
        return;
    }
    // Only the Ok answer carries an action, so the run is left solely on confirmation.
    PopupMes::Show(
        "BACK!?", "Do you really want back to main!?", "No", nullptr, "Ok",
        [] { GameStateManager::Idle(false); }, true);
}

void UIInGame::GameStateManager_OnStateChanged(GameState current, GameState last)
{
    // States without a case keep the buttons as they were: pause, shown in Play, stays up through
    // WaitGameOver until GameOver hides it.
    switch (current)
    {
    case GameState::Init:
        // A continue or a restart starts the run by itself.
        SetShown(playButton, last != GameState::RebornContinue && last != GameState::Restart);
        SetShown(pauseButton, false);
        SetShown(resumeButton, false);
        SetShown(backButton, false);
        if (stageName != nullptr)
        {
            const auto stage = DataManager::CurrentStage();
            stageName->text = stage != nullptr ? stage->Name() : "";
        }
        break;
    case GameState::Play:
        SetShown(playButton, false);
        SetShown(pauseButton, true);
        SetShown(resumeButton, false);
        SetShown(backButton, false);
        break;
    case GameState::Pause:
        // The play button is left alone here, since entering Play already hid it.
        SetShown(pauseButton, false);
        SetShown(resumeButton, true);
        SetShown(backButton, true);
        break;
    case GameState::GameOver:
        SetShown(pauseButton, false);
        SetShown(resumeButton, false);
        SetShown(backButton, false);
        break;
    default:
        break;
    }
}
