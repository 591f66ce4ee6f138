/*
 * Turns game-state changes into changes of screens, music and crowd sounds, and the back key into
 * state changes. A handler moves the run on by writing the next state through GameStateManager, at
 * once or later from a delayed call or a routine. Late work hangs on two things: the autoPlay
 * handle for the automatic start, and tweens with this manager as id for the end of a run. Both
 * have to be cancelled when their run is over, or they would act on the next one.
 */
#include "screens/GameUIManager.h"

#include "data/DataManager.h"
#include "music/MusicManager.h"
#include "music/OnlineDataSample.h"
#include "music/SoundManager.h"
#include "platform/math/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Input.h"
#include "screens/UIGameOver.h"
#include "screens/UIInGame.h"
#include "screens/UILoadGame.h"
#include "ui/PopupMes.h"
#include "ui/UIAnimation.h"
#include "ui/UIManager.h"

#include <string>

namespace
{

// A missing list counts as nothing in motion. The list holds handles, so a panel that no longer
// exists yields null and is passed over.
bool AnyAnimating(const UIManager::PanelList* panels)
{
    if (panels == nullptr)
    {
        return false;
    }
    for (const auto& panel : *panels)
    {
        const UIAnimation* live = panel.Get();
        if (live != nullptr && live->IsAnimation())
        {
            return true;
        }
    }
    return false;
}

} // namespace

void GameUIManager::Play()
{
    GameStateManager::Play();
}

Platform::Routine GameUIManager::WaitToAutoPlay()
{
    const Platform::WaitForSeconds poll(0.1f);
    while (true)
    {
        // The state is read before the wait, so Play follows the poll that saw Ready by one step.
        // With polls every 0.1 s and Ready arriving at 0.25 s, the poll at 0.3 s sees it and Play
        // is written at about 0.4 s.
        const GameState seen = GameStateManager::CurrentState();
        co_await poll;
        if (seen == GameState::Ready)
        {
            GameStateManager::Play();
            co_return;
        }
    }
}

void GameUIManager::StartAutoPlay()
{
    // A start made for an earlier continue or restart would also start this
    // run, at its own moment.
    StopRoutine(autoPlay);
    autoPlay = StartRoutine(WaitToAutoPlay());
}

void GameUIManager::OnDestroy()
{
    // Ends the delayed GameOver and Complete calls. The delay of RestartGame carries no id, so
    // this does not stop it; that one looks the manager up through a handle instead.
    Platform::Tweens::Kill(this);
    GameManagerBase<GameUIManager>::OnDestroy();
}

void GameUIManager::TouchPanelEventScript_OnPointerDownHandle(Platform::Vector3 /*position*/)
{
}
void GameUIManager::QuitGame()
{
}

void GameUIManager::IdleGame()
{
    // A run that was left (the pause menu, a failure) takes neither its
    // automatic start nor its used continues into the next one.
    StopRoutine(autoPlay);
    if (gameOverScreen != nullptr)
    {
        gameOverScreen->rebornCount = 0;
    }
    UILoadGame::Hide();
    if (mainScreen != nullptr)
    {
        mainScreen->Show();
    }
    if (inGameScreen != nullptr)
    {
        inGameScreen->Hide();
    }
    HideResult();
}

void GameUIManager::HideResult()
{
    // A hidden screen's hide would never end and leave its status hiding.
    if (gameOverScreen != nullptr && gameOverScreen->Status != UIAnimStatus::IsHide)
    {
        gameOverScreen->Hide(nullptr);
    }
}

void GameUIManager::LoadGame()
{
    // Success needs nothing here, so the answer is used only for a failure. The callback captures
    // nothing of this manager and can therefore run after it is gone.
    OnlineDataSample::TryPrepairDataToPlay(DataManager::CurrentStage(),
                                           [](bool done)
                                           {
                                               if (!done)
                                               {
                                                   GameStateManager::Idle(true);
                                               }
                                           });
}

void GameUIManager::ReadyGame()
{
    StartRoutine(WaitForLoading(
        [this]
        {
            if (mainScreen != nullptr)
            {
                mainScreen->Hide();
            }
            if (inGameScreen != nullptr)
            {
                inGameScreen->Show();
            }
        }));
}

Platform::Routine GameUIManager::WaitForLoading(std::function<void()> onComplete)
{
    // An overlay already at 1 skips the loop. Otherwise the step that reaches 1 is followed by one
    // more frame before the overlay hides.
    while (UILoadGame::currentProcess < 1.0f)
    {
        UILoadGame::Process(-1.0f, 1.0f, "");
        co_await Platform::NextFrame{};
    }
    UILoadGame::Hide();
    if (onComplete)
    {
        onComplete();
    }
}

void GameUIManager::InitGame()
{
    if (UIManager::PanelList* popups = UIManager::listPopup())
    {
        // Hiding may register nothing new, but a copy keeps the walk safe.
        const UIManager::PanelList panels = *popups;
        for (const auto& panel : panels)
        {
            if (UIAnimation* live = panel.Get())
            {
                live->Hide();
            }
        }
    }
    // The state test inside the delayed calls is not enough by itself. If a run enters
    // WaitGameOver, Init follows 0.4 s later and the new run is in WaitGameOver by 1 s, the old
    // call would find the state it expects and end the new run early.
    Platform::Tweens::Kill(this);
}

void GameUIManager::PlayGame()
{
    MusicManager::UnPause(1.0f);
}

void GameUIManager::PauseGame()
{
    MusicManager::Pause();
}

void GameUIManager::ResumeGame()
{
    MusicManager::UnPause(1.0f);
}

void GameUIManager::RestartGame()
{
    // Init is written even when the manager is gone by then; only the automatic start needs it,
    // hence the handle. StartAutoPlay comes second so that its first look at the state follows
    // Init.
    Platform::Tweens::DelayedCall(
        0.25f,
        [manager = handle<GameUIManager>()]
        {
            GameStateManager::Init();
            if (GameUIManager* live = manager.Get())
            {
                live->StartAutoPlay();
            }
        },
        true);
}

void GameUIManager::NextGame()
{
    GameStateManager::LoadGame();
}

void GameUIManager::WaitingGameOver()
{
    // The number follows a fixed 0, so a draw of 3 plays sfx_crowd_oohs_03.
    SoundManager::Play("sfx_crowd_oohs_0" + std::to_string(Platform::Random::Range(1, 6)));
    MusicManager::Stop(nullptr, true, 1.5f);
    Platform::Tweens::DelayedCall(1.0f,
                                  []
                                  {
                                      if (GameStateManager::CurrentState() == GameState::WaitGameOver)
                                      {
                                          GameStateManager::GameOver();
                                      }
                                  })
        .SetId(this);
}

void GameUIManager::WaitingGameComplete()
{
    SoundManager::Play("sfx_crowd_applause_0" + std::to_string(Platform::Random::Range(1, 4)));
    MusicManager::Stop(nullptr, true, 1.5f);
    Platform::Tweens::DelayedCall(3.0f,
                                  []
                                  {
                                      if (GameStateManager::CurrentState() == GameState::WaitComplete)
                                      {
                                          GameStateManager::Complete();
                                      }
                                  })
        .SetId(this);
}

void GameUIManager::GameOver()
{
    if (inGameScreen != nullptr)
    {
        inGameScreen->Hide();
    }
    if (gameOverScreen != nullptr)
    {
        gameOverScreen->Show(GameState::GameOver);
    }
}

void GameUIManager::CompleteGame()
{
    if (inGameScreen != nullptr)
    {
        inGameScreen->Hide();
    }
    if (gameOverScreen != nullptr)
    {
        gameOverScreen->Show(GameState::Complete);
    }
}

void GameUIManager::RebornContinueGame()
{
    HideResult();
    GameStateManager::Init();
    StartAutoPlay();
}

void GameUIManager::RebornCheckPointGame()
{
    RebornContinueGame();
}

void GameUIManager::OnLateFrame()
{
    if (!Platform::Input::GetBackKeyDown())
    {
        return;
    }
    const GameState state = GameStateManager::CurrentState();
    // The run's end plays out before anything may leave it.
    if (state == GameState::WaitGameOver || state == GameState::WaitComplete)
    {
        return;
    }
    UIManager::PanelList* popups = UIManager::listPopup();
    if (popups != nullptr)
    {
        // One key press does one thing: the first shown popup takes it, even while another panel
        // is animating, because the animation test comes later.
        for (const auto& panel : *popups)
        {
            UIAnimation* live = panel.Get();
            if (live != nullptr && live->Status() == UIAnimStatus::IsShow)
            {
                live->Hide();
                return;
            }
        }
    }
    if (AnyAnimating(UIManager::listScreen()) || AnyAnimating(popups))
    {
        return;
    }
    if (gameOverScreen != nullptr && gameOverScreen->Status == UIAnimStatus::IsShow &&
        (state == GameState::Complete || state == GameState::GameOver))
    {
        // The screen's own way out credits the run's coins and ends its
        // continues; Idle follows its hide.
        gameOverScreen->Back(nullptr);
        return;
    }
    if (inGameScreen != nullptr && inGameScreen->Status() == UIAnimStatus::IsShow)
    {
        if (state == GameState::Play)
        {
            GameStateManager::Pause();
        }
        else if (state == GameState::Pause)
        {
            GameStateManager::Play();
        }
        // The in-game display uses up the key in other states too, so a press during Ready, say,
        // changes nothing.
        return;
    }
    if (mainScreen != nullptr && mainScreen->Status() == UIAnimStatus::IsShow && state == GameState::Idle)
    {
        ShowQuitPopup();
    }
}

void GameUIManager::ShowQuitPopup()
{
    PopupMes::Show(
        "QUIT!?", "Do you realy want to quit!?", "Cancel", nullptr, "Quit",
        []
        {
            // The save comes first because nothing after Quit can be relied on to run. Without an
            // engine the game is saved and goes on.
            DataManager::Save(true);
            if (Platform::Engine* engine = Platform::Engine::current())
            {
                engine->Quit();
            }
        },
        true);
}
