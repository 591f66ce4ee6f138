/*
 * Checks how perfects turn into points, texts and toasts. The core's DoPerfect and DoNormal change
 * GameStatistics, whose events reach UIScore; it adds the multiplier of the reported rank to the
 * score and updates the combo, the multiplier text, the rank bar and the toast. Some tests call
 * UIScore's handlers directly to reach ranks and scores that would take a long streak. The
 * statistics and the toast's flags are static, so TearDown puts them back for the next test.
 */
#include "data/DataManager.h"
#include "data/StageDatas.h"
#include "gameplay/GameCoreManager.h"
#include "gameplay/GameStateManager.h"
#include "gameplay/GameStatistics.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "screens/UIPerfectToast.h"
#include "screens/UIScore.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

class UIScoreTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        auto& root = scene().CreateObject("Game");
        root.AddComponent<GameStateManager>();
        core = root.AddComponent<GameCoreManager>();
        auto& toastObject = scene().CreateObject("Toast");
        auto* toastRect = toastObject.AddComponent<Platform::RectTransform>();
        toastText = toastObject.AddComponent<Platform::Text>();
        toast = toastObject.AddComponent<UIPerfectToast>();
        toast->textMes = toastText;
        toast->textMesRectTransform = toastRect;
        auto& multiObject = scene().CreateObject("Multi");
        multiObject.AddComponent<Platform::RectTransform>();
        multiText = multiObject.AddComponent<Platform::Text>();
        auto& comboObject = scene().CreateObject("Combo");
        comboObject.AddComponent<Platform::RectTransform>();
        comboText = comboObject.AddComponent<Platform::Text>();
        auto& fillObject = scene().CreateObject("Fill");
        fillObject.AddComponent<Platform::RectTransform>();
        fill = fillObject.AddComponent<Platform::Image>();
        score = root.AddComponent<UIScore>();
        score->perfectToast = toast;
        score->scaleScoreTxt = multiText;
        score->scaleScoreTxtTransform = &multiObject.transform();
        score->comboTxt = comboText;
        score->comboTxtTransform = &comboObject.transform();
        score->scaleScoreProcess = fill;
        // The components get one frame with all their parts assigned before the start values of
        // the run are written.
        Frames(1);
        // A run's start, in the order the core writes it.
        GameStatistics::perfectToScale = -1;
        GameStatistics::CurrentPerfectRank = 0;
        GameStatistics::SetScore(0);
        GameStatistics::SetPerfectToScale(0);
        GameStatistics::SetPerfect(0);
        // A streak event adds points of its own, so the score is set to 0 again after the streak
        // values; the totals below count from 0.
        GameStatistics::SetScore(0);
    }

    void TearDown() override
    {
        // These differ from the 0 a run starts with, so no test begins on values left by the one
        // before.
        GameStatistics::score = -1;
        GameStatistics::perfectToScale = -1;
        GameStatistics::perfect = -1;
        GameStatistics::CurrentPerfectRank = 0;
        GameStatistics::Combo = 0;
        UIPerfectToast::isAnimation = false;
        UIPerfectToast::waitAnimationDone = false;
    }

    GameCoreManager* core = nullptr;
    UIScore* score = nullptr;
    UIPerfectToast* toast = nullptr;
    Platform::Text* toastText = nullptr;
    Platform::Text* multiText = nullptr;
    Platform::Text* comboText = nullptr;
    Platform::Image* fill = nullptr;
};

TEST_F(UIScoreTest, EachPerfectScoresTheMultiplierOfItsStreakEvent)
{
    // Perfects 1-3 score 1, the rank-up at 4 reports rank 0 (1), 5-11 score
    // 2, the rank-up at 12 reports rank 1 (2), 13 scores 4.
    std::vector<int> expected;
    int total = 0;
    for (int streak = 1; streak <= 13; ++streak)
    {
        // The total is 4 after the fourth perfect, 20 after the twelfth (eight more at 2 each) and
        // 24 after the thirteenth.
        total += streak <= 4 ? 1 : streak <= 12 ? 2 : 4;
        expected.push_back(total);
    }
    for (int streak = 1; streak <= 13; ++streak)
    {
        core->DoPerfect();
        EXPECT_EQ(GameStatistics::Score(), expected[static_cast<std::size_t>(streak - 1)])
            << "perfect " << streak;
    }
    EXPECT_EQ(UIScore::CurrentScoreMulti(), 4);

    // A normal scores 1 and breaks the streak, whose reset event scores the
    // rank-0 multiplier.
    core->DoNormal();
    // 24 + 1 for the normal + 1 for the reset event = 26.
    EXPECT_EQ(GameStatistics::Score(), total + 2);
    EXPECT_EQ(UIScore::CurrentScoreMulti(), 1);
}

TEST_F(UIScoreTest, RanksAboveFiveUseTheLastMultiplier)
{
    const int before = GameStatistics::Score();
    // Called directly, since rank 6 is far beyond what the streaks in these tests reach. It adds
    // 32, and the rank of -1 that follows adds 1, the same as rank 0.
    score->GameStatistics_OnPerfectScaleChanged(300, 6, 208, 0.2f);
    EXPECT_EQ(GameStatistics::Score(), before + 32);
    score->GameStatistics_OnPerfectScaleChanged(1, -1, 3, 0.25f);
    EXPECT_EQ(GameStatistics::Score(), before + 33);
}

TEST_F(UIScoreTest, TheFourthPerfectReachesGoodAfterItsDelay)
{
    for (int streak = 1; streak <= 4; ++streak)
    {
        core->DoPerfect();
    }
    // The rank's texts wait 0.05 s (three frames at 1/60 s).
    EXPECT_EQ(toastText->text, "");
    Frames(3);
    EXPECT_EQ(toastText->text, "GOOD");
    // The text already shows what the next perfect will score, while the fourth one itself scored
    // only 1.
    EXPECT_EQ(multiText->text, "2");
    EXPECT_EQ(comboText->text, "4");
    EXPECT_TRUE(comboText->gameObject().activeSelf());
    EXPECT_EQ(GameStatistics::Combo, 4);

    // A break hides the combo, keeps the best and shows the multiplier 1.
    core->DoNormal();
    Frames(3);
    EXPECT_FALSE(comboText->gameObject().activeSelf());
    // The hidden text still changes to 1, although the combo counter itself is 0.
    EXPECT_EQ(comboText->text, "1");
    EXPECT_EQ(multiText->text, "1");
    EXPECT_EQ(score->combo, 0);
    EXPECT_EQ(GameStatistics::Combo, 4);
}

TEST_F(UIScoreTest, TheRankBarFillsTowardsTheNextRankAndStaysFullAtTheLast)
{
    struct Case
    {
        int rank;
        float fraction;
        float after;
    };
    // A rank-up fills the bar and empties it at the end; at rank 6 it is
    // full at once.
    const std::vector<Case> cases = {{0, 0.5f, 0.5f}, {1, 1.0f, 0.0f}, {2, 0.0f, 0.0f}, {6, 0.3f, 1.0f}};
    for (const Case& c : cases)
    {
        // 0.7 is none of the expected results, so a bar that was never touched fails every case.
        fill->fillAmount = 0.7f;
        score->GameStatistics_OnPerfectScaleChanged(1, c.rank, 1, c.fraction);
        if (c.rank >= 6)
        {
            // Checked before any frame runs: at the last rank the bar jumps to full, and the
            // fraction of 0.3 is ignored.
            EXPECT_FLOAT_EQ(fill->fillAmount, 1.0f);
        }
        Frames(70);
        EXPECT_FLOAT_EQ(fill->fillAmount, c.after) << "rank " << c.rank;
    }
}

TEST_F(UIScoreTest, TheHighScoreToastShowsOnceAndRankToastsDoNotInterruptIt)
{
    // The fixture sets no stage catalogue, and then 50 is the score to beat: equal is not enough,
    // 51 is.
    score->OnScoreChanged(50);
    EXPECT_FALSE(score->isShowHighScore);
    score->OnScoreChanged(51);
    EXPECT_TRUE(score->isShowHighScore);
    EXPECT_EQ(toastText->text, "HIGH SCORE");

    // A rank toast during the high-score animation is dropped.
    score->GameStatistics_OnPerfectScaleRankChanged(2);
    Frames(3);
    EXPECT_EQ(toastText->text, "HIGH SCORE");

    // After the 1.5 s + 0.375 s it has ended; rank toasts interrupt each other.
    Frames(120);
    // The 1.875 s are 112.5 frames, and 123 have passed since the toast began.
    EXPECT_FALSE(UIPerfectToast::isAnimation);
    // A higher score brings no second high-score toast, which would have blocked the rank toast
    // raised next.
    score->OnScoreChanged(200);
    score->GameStatistics_OnPerfectScaleRankChanged(2);
    Frames(3);
    EXPECT_EQ(toastText->text, "GREAT");
    score->GameStatistics_OnPerfectScaleRankChanged(3);
    Frames(3);
    EXPECT_EQ(toastText->text, "EXCELLENT");
}

TEST_F(UIScoreTest, TheHighScoreToastWaitsForTheStagesBest)
{
    auto catalogue = std::make_shared<StageDatas>();
    auto stage = std::make_shared<StageData>();
    stage->score = 300;
    catalogue->list.push_back(stage);
    catalogue->SetCurrent(stage);
    DataManager::SetStageDatas(catalogue);
    // 300 only equals the stage's best. It would have passed the limit of 50 used without a stage,
    // so the stage's value has replaced it.
    score->OnScoreChanged(300);
    EXPECT_FALSE(score->isShowHighScore);
    score->OnScoreChanged(301);
    EXPECT_TRUE(score->isShowHighScore);
    EXPECT_EQ(toastText->text, "HIGH SCORE");
    // DataManager keeps the catalogue beyond this test, and TearDown does not remove it.
    DataManager::SetStageDatas(nullptr);
}

} // namespace
