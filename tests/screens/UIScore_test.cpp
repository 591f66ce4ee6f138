#include "gameplay/GameCoreManager.h"
#include "gameplay/GameStateManager.h"
#include "gameplay/GameStatistics.h"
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
        score = root.AddComponent<UIScore>();
        Frames(1);
        // A run's start, in the order the core writes it.
        GameStatistics::perfectToScale = -1;
        GameStatistics::CurrentPerfectRank = 0;
        GameStatistics::SetScore(0);
        GameStatistics::SetPerfectToScale(0);
        GameStatistics::SetPerfect(0);
        GameStatistics::SetScore(0);
    }

    void TearDown() override
    {
        GameStatistics::score = -1;
        GameStatistics::perfectToScale = -1;
        GameStatistics::perfect = -1;
        GameStatistics::CurrentPerfectRank = 0;
    }

    GameCoreManager* core = nullptr;
    UIScore* score = nullptr;
};

TEST_F(UIScoreTest, EachPerfectScoresTheMultiplierOfItsStreakEvent)
{
    // Perfects 1-3 score 1, the rank-up at 4 reports rank 0 (1), 5-11 score
    // 2, the rank-up at 12 reports rank 1 (2), 13 scores 4.
    std::vector<int> expected;
    int total = 0;
    for (int streak = 1; streak <= 13; ++streak)
    {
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
    EXPECT_EQ(GameStatistics::Score(), total + 2);
    EXPECT_EQ(UIScore::CurrentScoreMulti(), 1);
}

TEST_F(UIScoreTest, RanksAboveFiveUseTheLastMultiplier)
{
    const int before = GameStatistics::Score();
    score->GameStatistics_OnPerfectScaleChanged(300, 6, 208, 0.2f);
    EXPECT_EQ(GameStatistics::Score(), before + 32);
    score->GameStatistics_OnPerfectScaleChanged(1, -1, 3, 0.25f);
    EXPECT_EQ(GameStatistics::Score(), before + 33);
}

} // namespace
