/*
 * Runs the in-game panel against a real GameStateManager and a real popup, checking which buttons
 * each state shows and what a press does to the state. SetUp registers a one-stage catalogue and
 * wires the popup and then the panel, and a single frame runs before the test body. State changes
 * drive the buttons, while presses drive the state, with the back button going through the popup
 * first. The catalogue and the popup event are reached through static members, so TearDown has to
 * undo both.
 */
#include "data/DataManager.h"
#include "data/StageDatas.h"
#include "gameplay/GameStateManager.h"
#include "platform/ui/Graphic.h"
#include "screens/UIInGame.h"
#include "tests/support/LogCapture.h"
#include "tests/ui/UIFixture.h"
#include "ui/PopupMes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Nav = UIAnimation::NavigationType;
using Type = UIAnimation::Type;

namespace
{

class UIInGameTest : public TestSupport::UIRootFixture
{
protected:
    void SetUp() override
    {
        auto catalogue = std::make_shared<StageDatas>();
        auto stage = std::make_shared<StageData>();
        stage->id = "stage0";
        stage->name = "Morning Run";
        catalogue->list.push_back(stage);
        // Makes this the current stage, whose name the label has to show at the end of the state
        // walk.
        catalogue->SetCurrent(stage);
        DataManager::SetStageDatas(catalogue);

        scene().CreateObject("GameStateManager").AddComponent<GameStateManager>();
        UIAnimation& popupPanel = Panel("PopupMes", Nav::Popup, Type::FadeIn, Type::FadeOut);
        auto* popup = popupPanel.gameObject().AddComponent<PopupMes>();
        popup->anim = &popupPanel;
        popup->title = Label("Title", popupPanel.rectTransform);
        popup->message = Label("Message", popupPanel.rectTransform);
        popup->confirmButton = AddButton("Confirm", popupPanel.rectTransform);
        popup->confirmButtonContent = Label("ConfirmText", popupPanel.rectTransform);
        popup->cancelButton = AddButton("Cancel", popupPanel.rectTransform);
        popup->cancelButtonContent = Label("CancelText", popupPanel.rectTransform);
        // Keeps the text of each popup as "title|message", so a test can check both the wording
        // and how many were asked for. The handler captures this fixture, so it must be removed
        // before the fixture is destroyed.
        shownId = PopupMes::OnShown.Add([this](std::string title, std::string message)
                                        { shown.push_back(title + "|" + message); });

        UIAnimation& panel = Panel("InGame", Nav::Screen, Type::FadeIn, Type::FadeOut);
        // Built while off, so every part is set before the panel comes alive.
        panel.gameObject().SetActive(false);
        display = panel.gameObject().AddComponent<UIInGame>();
        display->pauseButton = AddButton("Pause", panel.rectTransform);
        display->resumeButton = AddButton("Resume", panel.rectTransform);
        display->backButton = AddButton("Back", panel.rectTransform);
        display->playButton = AddButton("Play", panel.rectTransform);
        display->stageName = Label("StageName", panel.rectTransform);
        panel.gameObject().SetActive(true);
        Frames(1);
    }

    void TearDown() override
    {
        PopupMes::OnShown.Remove(shownId);
        DataManager::SetStageDatas(nullptr);
    }

    // Play, pause, resume and back, as shown.
    std::string Buttons() const
    {
        std::string shownButtons;
        for (const Platform::Button* button :
             {display->playButton, display->pauseButton, display->resumeButton, display->backButton})
        {
            shownButtons += button->gameObject().activeSelf() ? '1' : '0';
        }
        return shownButtons;
    }
    // Into Pause from a fresh run.
    void PauseARun()
    {
        // The panel hides at its start; its buttons take presses once shown.
        display->Show();
        Until([this] { return display->Status() == UIAnimStatus::IsShow; });
        // Pause is reached by the button and not by setting the state, so the run has to be in
        // Play first, where the pause button is on.
        GameStateManager::LoadGame();
        GameStateManager::Init();
        GameStateManager::Play();
        display->pauseButton->Press();
        // ASSERT_EQ returns from the function it stands in, which is why this helper has to return
        // void.
        ASSERT_EQ(GameStateManager::CurrentState(), GameState::Pause);
    }

    UIInGame* display = nullptr;
    // Returned by Add and needed by TearDown to remove the same handler.
    Platform::EventId shownId = 0;
    std::vector<std::string> shown;
};

// Walks one panel through a chain of states. The rows depend on their order, because what a state
// shows can rest on the one before: Init gives "1000" after LoadGame or Next, but "0000" after
// RebornContinue or Restart. WaitGameOver and Restart, each entered from Play, keep its "0100". A
// row moved or inserted can therefore change what later rows should expect.
TEST_F(UIInGameTest, ButtonsFollowTheGameState)
{
    struct Case
    {
        GameState state;
        std::string buttons;
    };
    // A continue and a restart reach Init with the play button hidden.
    const std::vector<Case> cases = {
        {GameState::LoadGame, "1111"},     {GameState::Init, "1000"},     {GameState::Ready, "1000"},
        {GameState::Play, "0100"},         {GameState::Pause, "0011"},    {GameState::Play, "0100"},
        {GameState::WaitGameOver, "0100"}, {GameState::GameOver, "0000"}, {GameState::RebornContinue, "0000"},
        {GameState::Init, "0000"},         {GameState::Play, "0100"},     {GameState::Restart, "0100"},
        {GameState::Init, "0000"},         {GameState::Next, "0000"},     {GameState::Init, "1000"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        GameStateManager::SetCurrentState(cases[i].state);
        // The step index tells repeated states apart, such as Init at steps 1, 9, 12 and 14.
        EXPECT_EQ(Buttons(), cases[i].buttons) << "step " << i << " " << static_cast<int>(cases[i].state);
    }
    EXPECT_EQ(display->stageName->text, "Morning Run");
}

TEST_F(UIInGameTest, PlayButtonStartsOnlyFromInit)
{
    TestSupport::LogCapture log;
    GameStateManager::LoadGame();
    // Calls the handler directly, so the panel need not be shown first. In LoadGame the state must
    // stay as it is; the same call after Init moves it to Play.
    display->BtnPlay_onClick();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadGame);
    // Without a toast in the scene the notice is logged as lost.
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, "[UIToast]  instance NULL"));
    GameStateManager::Init();
    display->BtnPlay_onClick();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
}

TEST_F(UIInGameTest, BackInPauseAsksAndOkReturnsToTheMainScreen)
{
    GameStateManager::Play();
    // During Play the handler must not open a popup, so nothing has been recorded yet.
    display->backButtonOnClick();
    EXPECT_TRUE(shown.empty());

    PauseARun();
    display->backButton->Press();
    ASSERT_EQ(shown, std::vector<std::string>{"BACK!?|Do you really want back to main!?"});
    // The labels are swapped against the button names: confirm carries "No" and cancel carries
    // "Ok", so leaving the run is the cancel button's action.
    EXPECT_EQ(PopupMes::instance->confirmButtonContent->text, "No");
    EXPECT_EQ(PopupMes::instance->cancelButtonContent->text, "Ok");
    Until([] { return PopupMes::Status() == UIAnimStatus::IsShow; });

    // "No" leaves the run paused.
    PopupMes::instance->confirmButton->Press();
    Until([] { return PopupMes::Status() == UIAnimStatus::IsHide; });
    // Two more frames give an answer acted on after the popup has closed time to take effect;
    // without them the Pause check could pass too early.
    Frames(2);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Pause);

    display->backButton->Press();
    Until([] { return PopupMes::Status() == UIAnimStatus::IsShow; });
    // This is the "Ok" answer, which ends in Idle once the popup has hidden.
    PopupMes::instance->cancelButton->Press();
    Until([] { return PopupMes::Status() == UIAnimStatus::IsHide; });
    Frames(2);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle);
}

TEST_F(UIInGameTest, ShowAndHideRunThePanel)
{
    // SetUp assigns the popup's anim but not this one, so the display must have found the
    // UIAnimation on its own object.
    EXPECT_EQ(display->anim, display->gameObject().GetComponent<UIAnimation>());
    display->Show();
    EXPECT_GT(Until([this] { return display->Status() == UIAnimStatus::IsShow; }), 0);
    display->Hide();
    EXPECT_GT(Until([this] { return display->Status() == UIAnimStatus::IsHide; }), 0);
}

} // namespace
