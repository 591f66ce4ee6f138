// The result and continue screen's base: the continue offer, its count-down
// and the continue buttons' latch.
#include "data/DataManager.h"
#include "data/GameData.h"
#include "data/StageDatas.h"
#include "gameplay/GameStateManager.h"
#include "gameplay/GameStatistics.h"
#include "platform/image/Texture.h"
#include "screens/UIGameOverBase.h"
#include "services/AdsManager.h"
#include "tests/support/LogCapture.h"
#include "tests/ui/UIFixture.h"
#include "ui/UIManager.h"
#include "ui/UIToast.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Nav = UIAnimation::NavigationType;
using Type = UIAnimation::Type;

namespace
{

// The screen base is a template over its own derived class, so the tests need a concrete one. This
// one counts the results shown and leaves the unlock checks empty, which keeps suggestions out of
// tests about the continue offer.
class TestGameOver : public UIGameOverBase<TestGameOver>
{
public:
    // Raised once per opened result. A test that shows several results sets it back to 0 between
    // them, or its next wait would end on the old count.
    int resultsShown = 0;
    void OnShowResult() override { ++resultsShown; }
    void CheckStageUnlocked(bool) override {}
    void CheckItemUnlocked(bool) override {}
    void CheckSkinUnlocked(bool) override {}
    void CheckWeaponUnlocked(bool) override {}
    void CheckThemeUnlocked(bool) override {}
};

// Holds one screen whose continue and result panels are children of its own panel. Every test
// starts in the GameOver state with 200 coins, half the stage done and no continue used, so a
// plain Show opens the continue offer.
class UIGameOverBaseTest : public TestSupport::UIRootFixture
{
protected:
    void SetUp() override
    {
        DataManager::gameData = std::make_shared<GameData>();
        // 200 coins pay for continues at 50 and 100 and leave 50, which is short of the third
        // price of 150.
        DataManager::UserData()->SetTotalCoin(200);
        auto catalogue = std::make_shared<StageDatas>();
        auto stage = std::make_shared<StageData>();
        stage->id = "stage0";
        catalogue->list.push_back(stage);
        // The current stage must exist because the ways out write the screen they came from into
        // it.
        catalogue->SetCurrent(stage);
        DataManager::SetStageDatas(catalogue);
        // Half the stage lies above the quarter the offer requires. Tests that want the result
        // directly lower this value.
        GameStatistics::SetProcess(0.5f);
        GameStatistics::TimePlayInGameEnd = 0;

        scene().CreateObject("GameStateManager").AddComponent<GameStateManager>();
        // Keeps the new state of each change and drops the old one. The handler captures the
        // fixture, so its id is kept for removal in TearDown.
        stateId = GameStateManager::OnStateChanged.Add([this](GameState current, GameState)
                                                       { states.push_back(current); });

        UIAnimation& panel = Panel("GameOver", Nav::Screen, Type::FadeIn, Type::FadeOut);
        // The panel stays inactive while its fields are wired, so the screen's start-up does not
        // meet members that are still null.
        panel.gameObject().SetActive(false);
        screen = panel.gameObject().AddComponent<TestGameOver>();
        screen->anim = &panel;
        screen->animContinue =
            &Panel("Continue", Nav::None, Type::FadeIn, Type::FadeOut, panel.rectTransform);
        screen->animResult = &Panel("Result", Nav::None, Type::FadeIn, Type::FadeOut, panel.rectTransform);
        // The inner panels move on their own, not with the screen panel.
        screen->animContinue->dontPlayWithParent = true;
        screen->animResult->dontPlayWithParent = true;
        screen->rebornByCountDownText = Label("CountDown", panel.rectTransform);
        screen->rebornByCoinDes = Label("CoinDes", panel.rectTransform);
        screen->rebornByCoinButton = AddButton("Coin", panel.rectTransform);
        screen->rebornByFreeButton = AddButton("Free", panel.rectTransform);
        screen->rebornByAdsButton = AddButton("Video", panel.rectTransform);
        screen->noThanksButton = AddButton("NoThanks", panel.rectTransform);
        screen->rebornBySkipButton = AddButton("Skip", panel.rectTransform);
        screen->backButton = AddButton("Back", panel.rectTransform);
        screen->restartButton = AddButton("Restart", panel.rectTransform);
        panel.gameObject().SetActive(true);
        // One active frame lets the screen start up before the game state changes. The recorded
        // states are then cleared, so a test counts its own transitions without the one made here.
        Frames(1);
        GameStateManager::GameOver();
        states.clear();
    }

    // The event, the toast status, the play time and the game data are static and outlive the
    // fixture. A toast left on screen, for instance, would freeze the count-down of the next test.
    void TearDown() override
    {
        GameStateManager::OnStateChanged.Remove(stateId);
        UIToast::Status = UIAnimStatus::IsHide;
        AdsManager::TotalTimePlay = 0.0f;
        DataManager::SetStageDatas(nullptr);
        DataManager::gameData = nullptr;
    }

    // Opens the continue panel and runs until it has finished showing.
    void OpenContinue()
    {
        screen->Show(GameState::GameOver);
        // Button presses are ignored until the panel has finished showing, so a test that presses
        // right after this helper depends on the wait.
        ASSERT_GT(Until([this] { return screen->animContinue->Status() == UIAnimStatus::IsShow; }), 0);
    }
    // Tests compare this with 1 rather than looking for presence, so a state written twice by a
    // doubled continue is noticed.
    int Count(GameState state) const
    {
        int count = 0;
        for (GameState seen : states)
        {
            count += seen == state ? 1 : 0;
        }
        return count;
    }

    TestGameOver* screen = nullptr;
    std::vector<GameState> states;
    Platform::EventId stateId = 0;
};

// Four attempts to continue lead to one payment. The first comes too early, the second pays 200 -
// 50 = 150, and the last two arrive while the panel is hiding and are refused.
TEST_F(UIGameOverBaseTest, CoinContinuePaysOnceWhenPressedAgainDuringTheHide)
{
    screen->rebornBy = RebornBy::Coin;
    screen->Show(GameState::GameOver);
    // Not yet fully shown: the press does nothing.
    screen->rebornByCoinButton->Press();
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 200);
    ASSERT_GT(Until([this] { return screen->animContinue->Status() == UIAnimStatus::IsShow; }), 0);
    EXPECT_EQ(screen->rebornByCoinDes->text, "-50");

    screen->rebornByCoinButton->Press();
    // Two frames are too short for the hide to finish, so the next two attempts land in the middle
    // of it.
    Frames(2);
    screen->rebornByCoinButton->Press();
    // A free continue is tried as well, because the latch is shared by the different ways to
    // continue and not kept per button.
    screen->RebornByFree();
    ASSERT_GT(Until([this] { return Count(GameState::RebornContinue) > 0; }), 0);
    // A further second gives a wrongly accepted second continue time to show up in the counts
    // below.
    Frames(60);
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 150);
    EXPECT_EQ(screen->rebornCount, 1);
    EXPECT_EQ(Count(GameState::RebornContinue), 1);
    EXPECT_EQ(screen->Status, UIAnimStatus::IsHide);
}

// The price is 50 times the number of the continue about to be bought. The balance goes 200, 150,
// 50, and the third price of 150 can no longer be paid.
TEST_F(UIGameOverBaseTest, CoinPriceGrowsWithEachContinueAndTooFewCoinsDoNothing)
{
    screen->rebornBy = RebornBy::Coin;
    // With the default limit no offer follows one used continue, so the second and third rounds
    // need a higher one.
    screen->rebornCountMax = 3;
    const std::vector<std::string> prices = {"-50", "-100", "-150"};
    for (std::size_t i = 0; i < prices.size(); ++i)
    {
        // The previous round's continue moved the game out of GameOver, so the state is set again
        // before the offer is opened.
        GameStateManager::GameOver();
        OpenContinue();
        EXPECT_EQ(screen->rebornByCoinDes->text, prices[i]);
        if (i + 1 == prices.size())
        {
            // 50 left against a price of 150.
            screen->rebornByCoinButton->Press();
            Frames(30);
            EXPECT_EQ(screen->animContinue->Status(), UIAnimStatus::IsShow);
            EXPECT_EQ(DataManager::UserData()->totalCoin(), 50);
            break;
        }
        screen->rebornByCoinButton->Press();
        ASSERT_GT(Until([this, i] { return screen->rebornCount == static_cast<int>(i) + 1; }), 0);
        Frames(40);
    }
}

// An unavailable video restarts the count-down and leaves the latch free. Two grants and a free
// continue in a row then have to add up to a single continue.
TEST_F(UIGameOverBaseTest, VideoContinueTakesTheLatchOnlyOnItsGrant)
{
    OpenContinue();
    Frames(60);
    // The elapsed time must be clearly above 0 first, or the check for a reset to 0 below would
    // prove nothing.
    EXPECT_GT(screen->rebornElapsedTime, 0.5f);
    screen->RebornVideoAnswered(AdEvent::NotAvailable);
    EXPECT_EQ(screen->rebornElapsedTime, 0.0f);
    EXPECT_FALSE(screen->IsRebornUnderWay());
    // A video closed without a grant never answers: the free button still acts.
    screen->RebornVideoAnswered(AdEvent::Success);
    screen->RebornVideoAnswered(AdEvent::Success);
    screen->RebornByFree();
    ASSERT_GT(Until([this] { return Count(GameState::RebornContinue) > 0; }), 0);
    Frames(60);
    EXPECT_EQ(screen->rebornCount, 1);
    EXPECT_EQ(Count(GameState::RebornContinue), 1);
}

TEST_F(UIGameOverBaseTest, CountDownShowsEachSecondAndFreezesUnderTheLoadingToast)
{
    OpenContinue();
    std::vector<std::string> texts;
    bool noThanksBefore3 = false;
    // 360 frames less the 60 frozen ones leave 300 that count, which is the five seconds the text
    // needs to run out.
    for (int frame = 0; frame < 6 * 60; ++frame)
    {
        if (frame == 90)
        {
            // A loading toast on screen for one second freezes everything.
            UIToast::toastType = ToastType::Loading;
            UIToast::Status = UIAnimStatus::IsShow;
        }
        if (frame == 150)
        {
            UIToast::Status = UIAnimStatus::IsHide;
        }
        const float before = screen->rebornElapsedTime;
        Frames(1);
        // The comparison begins one frame after the toast is set and ends before the frame that
        // removes it, so neither edge is judged.
        if (frame >= 91 && frame < 150)
        {
            EXPECT_EQ(screen->rebornElapsedTime, before);
        }
        const std::string& text = screen->rebornByCountDownText->text;
        // Stores a text when it changes, so the list holds the sequence of texts and not one entry
        // per frame.
        if (texts.empty() || texts.back() != text)
        {
            if (text == "4" && screen->noThanksButton->gameObject().activeSelf())
            {
                noThanksBefore3 = true;
            }
            texts.push_back(text);
        }
    }
    // The text is the whole seconds left. One frame in, 5 - 1/60 gives "4", so "5" does not
    // appear, and the text is emptied once the time is over.
    EXPECT_EQ(texts, (std::vector<std::string>{"4", "3", "2", "1", "0", ""}));
    EXPECT_FALSE(noThanksBefore3);
    EXPECT_TRUE(screen->noThanksButton->gameObject().activeSelf());
    EXPECT_GE(screen->rebornElapsedTime, 5.0f);
}

// Two skips and about two frames leave 5 - 2 - 2/60 = 2.97 seconds, shown as "2". By then the
// no-thanks button has appeared too, so a skip brings it forward along with the text.
TEST_F(UIGameOverBaseTest, SkipsAdvanceTheCountDownBySeconds)
{
    OpenContinue();
    Frames(1);
    for (int i = 0; i < 2; ++i)
    {
        screen->rebornBySkipButton->Press();
    }
    Frames(1);
    EXPECT_EQ(screen->rebornByCountDownText->text, "2");
    EXPECT_TRUE(screen->noThanksButton->gameObject().activeSelf());
}

TEST_F(UIGameOverBaseTest, ContinueIsOfferedAboveAQuarterWithContinuesLeftAndShowCountsPlayTime)
{
    struct Case
    {
        float progress;
        int used;
        bool offered;
    };
    // The limit is strict: exactly 0.25 gets no offer and 0.26 does. The last row has plenty of
    // progress but its one continue is used up.
    for (const Case& c : std::vector<Case>{{0.25f, 0, false}, {0.26f, 0, true}, {0.9f, 1, false}})
    {
        GameStatistics::SetProcess(c.progress);
        screen->rebornCount = c.used;
        EXPECT_EQ(screen->IsShowContinue(), c.offered) << c.progress << " " << c.used;
    }
    GameStatistics::SetProcess(0.25f);
    screen->rebornCount = 0;
    GameStatistics::TimePlayInGameEnd = 42;
    AdsManager::TotalTimePlay = 10.0f;
    screen->Show(GameState::GameOver);
    // Checked before a frame has passed, so Show itself adds the run's time: 10 + 42 = 52.
    EXPECT_EQ(AdsManager::TotalTimePlay, 52.0f);
    ASSERT_GT(Until([this] { return screen->resultsShown == 1; }), 0);
    EXPECT_EQ(screen->animContinue->Status(), UIAnimStatus::IsHide);
}

TEST_F(UIGameOverBaseTest, NoRebornHidesTheOfferAndOpensTheResult)
{
    TestSupport::LogCapture logs;
    OpenContinue();
    // This early in the count-down the button is still hidden, so it is switched on by hand to
    // take the press.
    screen->noThanksButton->gameObject().SetActive(true);
    screen->noThanksButton->Press();
    ASSERT_GT(Until([this] { return screen->resultsShown == 1; }), 0);
    EXPECT_TRUE(logs.Contains("animContinue: Hide - GameStateManager: GameOver"));
    // Once the player has declined, the free button must not bring the run back.
    screen->rebornByFreeButton->Press();
    Frames(60);
    EXPECT_EQ(screen->rebornCount, 0);
}

TEST_F(UIGameOverBaseTest, ScreenshotShowsTheShareButtonOnlyWithAPicture)
{
    // The fixture leaves the share button and its image out, so they are wired here for this test
    // alone.
    screen->shareButton = AddButton("Share", canvasRect);
    screen->shareImage = Element("ShareImage", {50.0f, 50.0f}).gameObject().AddComponent<Platform::Image>();
    screen->InitResultData();
    EXPECT_FALSE(screen->shareButton->gameObject().activeSelf());

    // No capture: nothing to show.
    UIManager::screenshotTexture = nullptr;
    screen->CheckScreenshot();
    Frames(2);
    EXPECT_FALSE(screen->shareButton->gameObject().activeSelf());

    TestSupport::LogCapture logs;
    // Two by two pixels at four bytes each make the 16 bytes passed.
    UIManager::screenshotTexture =
        std::make_shared<Platform::Texture>("shot", 2, 2, std::vector<std::uint8_t>(16, 255));
    screen->CheckScreenshot();
    EXPECT_TRUE(screen->shareButton->gameObject().activeSelf());
    EXPECT_NE(screen->shareImage->sprite, nullptr);
    EXPECT_TRUE(logs.Contains("CheckScreenshot SpriteScreenshotInGame"));
    // The screenshot is static, so it is dropped here to keep it from reaching later tests.
    UIManager::screenshotTexture = nullptr;
}

TEST_F(UIGameOverBaseTest, WaysOutResetTheContinuesAndWriteTheirStateAfterTheHide)
{
    struct Case
    {
        const char* name;
        // Lambdas without captures convert to a plain function pointer. Next is called directly
        // because the fixture wires no button for it.
        void (*leave)(TestGameOver&);
        GameState state;
    };
    const std::vector<Case> cases = {
        {"Back", [](TestGameOver& s) { s.backButton->Press(); }, GameState::Idle},
        {"Restart", [](TestGameOver& s) { s.restartButton->Press(); }, GameState::Restart},
        {"Next", [](TestGameOver& s) { s.Next(); }, GameState::Next},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameStateManager::GameOver();
        // A tenth of the stage is below the offer's limit, so Show goes straight to the result.
        GameStatistics::SetProcess(0.1f);
        screen->Show(GameState::GameOver);
        ASSERT_GT(Until([this] { return screen->resultsShown > 0; }), 0);
        screen->resultsShown = 0;
        screen->rebornCount = 1;
        states.clear();
        c.leave(*screen);
        // Leaving works in two steps: the continues are reset at once, while the new state is
        // written after the hide has ended. Writing it earlier would change the game under a
        // screen still visible.
        EXPECT_EQ(screen->rebornCount, 0);
        EXPECT_EQ(screen->Status, UIAnimStatus::IsAnimationHide);
        EXPECT_TRUE(states.empty());
        ASSERT_GT(Until([this] { return screen->Status == UIAnimStatus::IsHide; }), 0);
        EXPECT_EQ(Count(c.state), 1);
        EXPECT_EQ(DataManager::CurrentStage()->screenId,
                  c.state == GameState::Restart ? ScreenId::Replay : ScreenId::Result);
    }
}

TEST_F(UIGameOverBaseTest, BackKeySkipsAndAFailedVideoAfterTheEndStartsNoNewCountDown)
{
    OpenContinue();
    Frames(1);
    const float before = screen->rebornElapsedTime;
    input().AddBackKey(nextFrame());
    Frames(1);
    // The back key acts as one skip of a second, and the frame that handles it adds its own 1/60.
    EXPECT_NEAR(screen->rebornElapsedTime, before + 1.0f + 1.0f / 60.0f, 1e-4f);

    // Skips past the length: the routine ends at its next step.
    for (int i = 0; i < 5; ++i)
    {
        // More than one second has already passed, so five more skips go beyond the five-second
        // length.
        screen->SkipCountDown();
    }
    Frames(2);
    const std::string last = screen->rebornByCountDownText->text;
    // A failed video sets the elapsed time back to 0, but the routine that would advance it has
    // ended. After 90 frames it must still read 0, with the text unchanged.
    screen->RebornVideoAnswered(AdEvent::Fail);
    Frames(90);
    EXPECT_EQ(screen->rebornElapsedTime, 0.0f);
    EXPECT_EQ(screen->rebornByCountDownText->text, last);
    EXPECT_EQ(screen->animContinue->Status(), UIAnimStatus::IsShow);
}

TEST_F(UIGameOverBaseTest, NoRebornOutsideGameOverOnlyStopsTheCountDown)
{
    OpenContinue();
    Frames(30);
    // Outside GameOver, NoReborn stops the timer but neither hides the offer nor opens the result.
    GameStateManager::Pause();
    screen->NoReborn();
    const float stopped = screen->rebornElapsedTime;
    Frames(60);
    EXPECT_EQ(screen->rebornElapsedTime, stopped);
    EXPECT_EQ(screen->animContinue->Status(), UIAnimStatus::IsShow);
    EXPECT_EQ(screen->resultsShown, 0);
}

TEST_F(UIGameOverBaseTest, CountDownWaitsForAPopupOnScreen)
{
    UIAnimation& popup = Panel("Popup", Nav::Popup, Type::FadeIn, Type::FadeOut);
    OpenContinue();
    Frames(10);
    TestSupport::LogCapture logs;
    popup.Show();
    ASSERT_GT(Until([&popup] { return popup.Status() == UIAnimStatus::IsShow; }), 0);
    // The count-down waits on the current popup, so the test first makes sure that this panel
    // really is the current one.
    ASSERT_EQ(UIManager::CurPopup(), &popup);
    const float frozen = screen->rebornElapsedTime;
    Frames(120);
    EXPECT_EQ(screen->rebornElapsedTime, frozen);
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Warning, "CurPopup: Waiting for animation DONE"));
    popup.Hide();
    // Hiding the popup is enough to let the time run again; nothing restarts the count-down by
    // hand.
    ASSERT_GT(Until([this, frozen] { return screen->rebornElapsedTime > frozen; }), 0);
}

} // namespace
