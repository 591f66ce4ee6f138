// The result screen as the scene builds it, drawn off screen: the result
// card's stars and buttons and the continue card's ring and answers are on
// the picture. Each picture is also saved next to the test as a PNG, to be
// looked at.
#include "app/scene/ResultScreen.h"
#include "data/DataManager.h"
#include "data/GameData.h"
#include "data/StageDatas.h"
#include "foundation/LocalizedManager.h"
#include "gameplay/GameStateManager.h"
#include "gameplay/GameStatistics.h"
#include "platform/desktop/PngFile.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/io/Preferences.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"
#include "screens/UIReward.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OffscreenPicture.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace
{

// Portrait phones: the reference shape, and a taller one (9 : 19.5).
struct WindowSize
{
    int width;
    int height;
    const char* name;
};

// GoogleTest finds this overload through the parameter's namespace and prints the size's name in
// its reports; without it the struct would be shown as raw bytes.
void PrintTo(const WindowSize& size, std::ostream* os)
{
    *os << size.name;
}

// Each TEST_P below runs once per WindowSize. The constructor puts the stage data in place, makes
// the managers and the canvas, and builds the screen last; a test then sets GameStatistics,
// switches the game state, shows the screen and steps frames until the card is ready to be drawn
// and measured.
class ResultScreenWindow : public TestSupport::EngineFixture, public ::testing::WithParamInterface<WindowSize>
{
protected:
    // Members are initialised in the order of their declaration, so kWidth and kHeight must stay
    // declared above picture, which is made from them.
    ResultScreenWindow() : kWidth(GetParam().width), kHeight(GetParam().height), picture(kWidth, kHeight)
    {
        // The size has to be set before the canvas is refreshed further down, because the scaler
        // works from the screen size.
        Platform::Screen::SetSize(kWidth, kHeight);
        DataManager::gameData = std::make_shared<GameData>();
        auto stages = std::make_shared<StageDatas>();
        auto stage = std::make_shared<StageData>();
        stage->id = "demo";
        stage->name = "Morning Run";
        // The score to beat: the first test's 1250 is above these 900 and so earns the record
        // line, while the gift bar test's 640 stays below.
        stage->score = 900;
        stages->list.push_back(stage);
        // A locked stage within the player's stars, for the suggestion card.
        auto next = std::make_shared<StageData>();
        next->id = "next";
        next->name = "Night Drive";
        next->index = 1;
        next->unlockType = UnlockType::Star;
        // A price of 0 stars is within reach even of a player who has collected none, so the stage
        // can be suggested without setting up a star total.
        next->unlockPrice = 0;
        stages->list.push_back(next);
        stages->SetCurrent(stage);
        DataManager::SetStageDatas(stages);

        scene().CreateObject("GameStateManager").AddComponent<GameStateManager>();
        scene().CreateObject("Localize").AddComponent<LocalizedManager>();
        // The result canvas as the main scene makes it: scaled from the portrait reference size.
        Platform::GameObject& root = scene().CreateObject("ResultCanvas");
        auto* rect = root.AddComponent<Platform::RectTransform>();
        auto* canvas = root.AddComponent<Platform::Canvas>();
        auto* scaler = root.AddComponent<Platform::CanvasScaler>();
        scaler->uiScaleMode = Platform::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        // Taken from the screen's own values instead of being repeated here, so the test canvas
        // follows a change of the reference size.
        scaler->referenceResolution = ResultScreenValues{}.reference;
        root.AddComponent<UIManager>();
        canvas->Refresh();
        scene().CreateObject("EventSystem").AddComponent<Platform::EventSystem>();
        // The managers are loaded before the screen is built on the canvas, and the two frames
        // after that let the new objects start before a test touches them.
        engine.Load();
        screen = &BuildResultScreen(*rect);
        Frames(2);
    }
    // The statistics, the data and the preferences are static and outlive the fixture, so they are
    // put back here for the next test. This body runs before the picture and the base class's
    // engine are destroyed.
    ~ResultScreenWindow() override
    {
        GameStatistics::coinEarn = 0;
        GameStatistics::score = -1;
        GameStatistics::stars = 0;
        GameStatistics::process = 0.0f;
        // A balloon left in this list would give the next result card a prize, and the first test
        // expects the gift bar to be hidden.
        DataManager::ItemDatas().clear();
        Platform::Preferences::DeleteAll();
        DataManager::SetStageDatas(nullptr);
        DataManager::gameData = nullptr;
        Platform::Screen::Reset();
    }

    // Draws the scene and saves it as name_<size>.png in the working folder.
    void Draw(const std::string& name) { picture.Draw(scene(), name + "_" + GetParam().name); }

    // The pixel at the centre of a built element.
    TestSupport::Rgba CentreOf(const Platform::Component& part) const { return picture.CentreOf(part); }

    // The share of an element's pixels that pass a colour test.
    template <typename Test> float ShareOf(const Platform::Component& part, Test test) const
    {
        return picture.ShareOf(part, test);
    }

    const int kWidth;
    const int kHeight;
    TestSupport::LogCapture logs;
    TestSupport::OffscreenPicture picture;
    UIGameOver* screen = nullptr;
};

// The colour tests are ranges, not exact values, so blended edges and shading still pass. They can
// overlap: (255, 180, 60) counts as both yellow and orange.
bool Yellow(TestSupport::Rgba c)
{
    return c.r > 200 && c.g > 160 && c.b < 120;
}
bool Green(TestSupport::Rgba c)
{
    // Green has to lead red by more than 40 and blue by more than 20, so white or grey never
    // passes however bright it is.
    return c.g > 140 && c.g > c.r + 40 && c.g > c.b + 20;
}
bool Orange(TestSupport::Rgba c)
{
    return c.r > 200 && c.g > 110 && c.g < 200 && c.b < 100;
}
bool Blue(TestSupport::Rgba c)
{
    // Green is not limited here, so a cyan such as (0, 200, 200) passes too.
    return c.b > 180 && c.b > c.r + 60;
}

} // namespace

TEST_P(ResultScreenWindow, ResultCardDrawsTheEarnedStarsAndTheButtons)
{
    GameStatistics::score = 1250;
    GameStatistics::stars = 2;
    GameStatistics::Accurate = 92;
    GameStatistics::Combo = 48;
    GameStatistics::coinEarn = 12;
    GameStatistics::process = 1.0f;
    GameStateManager::Complete();
    screen->Show(GameState::Complete);
    // The back button's appearance marks the card as ready. The wait ends after 600 frames, ten
    // seconds at 60 a second, and the assertion after it tells a timeout from success.
    for (int i = 0; i < 600 && !screen->backButton->gameObject().activeInHierarchy(); ++i)
    {
        Frames(1);
    }
    ASSERT_TRUE(screen->backButton->gameObject().activeInHierarchy());
    Frames(30);
    Draw("result_screen");
    EXPECT_TRUE(Yellow(CentreOf(*screen->starImages[0]))) << "the first star is earned";
    EXPECT_TRUE(Yellow(CentreOf(*screen->starImages[1]))) << "the second star is earned";
    EXPECT_FALSE(Yellow(CentreOf(*screen->starImages[2]))) << "the third place stays empty";
    // The buttons' faces, around their icons and words.
    EXPECT_GT(ShareOf(*screen->backButton, Blue), 0.5f) << "the home button";
    EXPECT_GT(ShareOf(*screen->restartButton, Green), 0.5f) << "the retry button";
    EXPECT_GT(ShareOf(*screen->scaleCoinButton, Orange), 0.5f) << "the coin video button";
    EXPECT_FALSE(screen->nextButton->gameObject().activeInHierarchy());
    // The suggestion is the locked second stage from the constructor, not the one just played.
    EXPECT_EQ(screen->uiNewUnlocks[0]->title->text, "Night Drive");
    // A lower share than for the large buttons is enough here.
    EXPECT_GT(ShareOf(*screen->uiNewUnlocks[0]->button, Green), 0.3f) << "the suggestion's play button";
    EXPECT_EQ(screen->score->text, "1250");
    EXPECT_EQ(screen->stageSubName->text, "<size=36><color=#CC2200>New RECORD</color></size>");
    EXPECT_FALSE(screen->uiReward->gameObject().activeInHierarchy()) << "no prize to fill the gift bar for";
}

TEST_P(ResultScreenWindow, ResultCardDrawsTheGiftBarFilledWithThePlayersStars)
{
    // A balloon sold for 12 stars, 9 of them collected.
    auto balloon = std::make_shared<BalloonData>();
    balloon->id = "star_balloon";
    balloon->name = "Star";
    balloon->type = ItemType::Balloon;
    balloon->unlockType = UnlockType::Star;
    balloon->unlockPrice = 12;
    DataManager::ItemDatas() = {balloon};
    // The bar shows this total, not the run's own result: with one star in GameStatistics below,
    // the text expected is still 9/12.
    DataManager::UserData()->SetTotalStar(9);
    GameStatistics::score = 640;
    GameStatistics::stars = 1;
    GameStatistics::process = 1.0f;
    GameStateManager::Complete();
    screen->Show(GameState::Complete);
    for (int i = 0; i < 600 && !screen->backButton->gameObject().activeInHierarchy(); ++i)
    {
        Frames(1);
    }
    Frames(30);
    Draw("result_gift_bar");
    UIReward& bar = *screen->uiReward;
    ASSERT_TRUE(bar.gameObject().activeInHierarchy());
    EXPECT_EQ(bar.processStatus->text, "9/12");
    EXPECT_FLOAT_EQ(bar.sliderProcess->value(), 9.0f);
    EXPECT_FLOAT_EQ(bar.sliderProcess->maxValue, 12.0f);
    // The fill in the numbers' yellow reaches three quarters of the track.
    EXPECT_GT(ShareOf(*bar.sliderProcess->fillRect.Get(), Yellow), 0.6f);
    const auto track =
        bar.sliderProcess->gameObject().GetComponent<Platform::RectTransform>()->GetWorldCorners();
    const auto fill = bar.sliderProcess->fillRect->GetWorldCorners();
    // Corner 0 is the bottom left and corner 2 the top right, so this divides the widths: 9 / 12 =
    // 0.75, accepted from 0.73 to 0.77. A ratio holds at both window sizes.
    EXPECT_NEAR((fill[2].x - fill[0].x) / (track[2].x - track[0].x), 0.75f, 0.02f);
    EXPECT_FALSE(bar.clampButton->gameObject().activeInHierarchy()) << "no claim before the bar is full";
    EXPECT_FALSE(bar.saveTimeButton->gameObject().activeInHierarchy()) << "no video claim on this desktop";
    // The bar sits between the coin box and the suggestion, inside the card.
    const auto barCorners = bar.gameObject().GetComponent<Platform::RectTransform>()->GetWorldCorners();
    const auto coinCorners =
        screen->scaleCoinGroup->GetComponent<Platform::RectTransform>()->GetWorldCorners();
    const auto cardCorners =
        screen->animResult->gameObject().GetComponent<Platform::RectTransform>()->GetWorldCorners();
    // World y grows upwards: the bar's top edge must lie below the coin box's bottom edge, and its
    // own bottom edge above the card's.
    EXPECT_LT(barCorners[2].y, coinCorners[0].y);
    EXPECT_GT(barCorners[0].y, cardCorners[0].y);
}

TEST_P(ResultScreenWindow, ContinueCardDrawsTheRingAndTheContinueButton)
{
    GameStatistics::score = 300;
    GameStatistics::process = 0.6f;
    GameStateManager::GameOver();
    screen->Show(GameState::GameOver);
    // Waiting for IsShow gives the 150 frames below a fixed start: at 60 a second they are the two
    // and a half seconds on which the expected "2" depends.
    for (int i = 0; i < 120 && screen->animContinue->Status() != UIAnimStatus::IsShow; ++i)
    {
        Frames(1);
    }
    ASSERT_EQ(screen->animContinue->Status(), UIAnimStatus::IsShow);
    // Two and a half seconds in: "2" shows and so does "No thanks".
    Frames(150);
    Draw("continue_screen");
    EXPECT_EQ(screen->rebornByCountDownText->text, "2");
    EXPECT_TRUE(screen->noThanksButton->gameObject().activeInHierarchy());
    EXPECT_GT(ShareOf(*screen->rebornByAdsButton, Green), 0.5f) << "the video continue";
    // The ring empties as the countdown runs, so by now it must have lost more than 40 percent of
    // its circle.
    EXPECT_LT(screen->rebornByCountDownImage->fillAmount, 0.6f);
}

// The suffix is chosen by index, and any index but 0 gives 9x19. A third size needs its own case,
// since GoogleTest does not accept two tests of the same name.
INSTANTIATE_TEST_SUITE_P(Portrait, ResultScreenWindow,
                         ::testing::Values(WindowSize{540, 960, "9x16"}, WindowSize{540, 1170, "9x19"}),
                         [](const ::testing::TestParamInfo<WindowSize>& info)
                         { return std::string("Phone") + (info.index == 0 ? "9x16" : "9x19"); });
