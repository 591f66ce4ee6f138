/*
 * Checks the run statistics at two levels: the static values with their change events, and the
 * bookkeeping that follows state changes in a scene. In the scene tests a state write makes the
 * statistics update the current stage and the user's profile and send analytics events, which the
 * fake services record. Play time comes from GameStatistics::clock, replaced there by a value the
 * test moves by hand. The statistics are statics shared by the tests, so both fixtures reset them
 * before and after each test.
 */
#include "data/DataManager.h"
#include "data/GameData.h"
#include "data/StageData.h"
#include "data/StageDatas.h"
#include "data/UserData.h"
#include "foundation/QualityManager.h"
#include "gameplay/GameCoreManager.h"
#include "gameplay/GameStateManager.h"
#include "gameplay/GameStatistics.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/Toggle.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeAdsAndGames.h"
#include "tests/support/LogCapture.h"
#include "ui/UIManager.h"
#include "ui/UIToggle.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using Scale = std::tuple<int, int, int, float>;

// The run's statics as a fresh process holds them.
void ResetStatistics()
{
    // The -1 here and in the two perfect counters is below any real count, so a first write of 0
    // is a change and raises its event.
    GameStatistics::score = -1;
    GameStatistics::process = 0.0f;
    GameStatistics::totalProcess = 0.0f;
    GameStatistics::perfectToScale = -1;
    GameStatistics::perfect = -1;
    GameStatistics::CurrentPerfectRank = 0;
    GameStatistics::stars = 0;
    GameStatistics::Combo = 0;
    GameStatistics::Accurate = 0;
    GameStatistics::level = 1;
    // Puts the real clock back. The scene fixture installs a closure that holds its own address,
    // which must not stay behind once that fixture is gone.
    GameStatistics::clock = &std::chrono::system_clock::now;
}

// Records every streak event of the statistics while it lives.
class StreakRecorder
{
public:
    StreakRecorder()
    {
        // Both handlers capture this, so the recorder must stay at one address until its
        // destructor has removed them.
        scaleId = GameStatistics::OnPerfectScaleChanged.Add([this](int v, int r, int left, float f)
                                                            { scales.emplace_back(v, r, left, f); });
        rankId = GameStatistics::OnPerfectScaleRankChanged.Add([this](int r) { ranks.push_back(r); });
    }
    ~StreakRecorder()
    {
        GameStatistics::OnPerfectScaleChanged.Remove(scaleId);
        GameStatistics::OnPerfectScaleRankChanged.Remove(rankId);
    }
    void Clear()
    {
        scales.clear();
        ranks.clear();
    }

    // Each entry holds the streak, the rank, the perfects left to the next threshold, and the
    // fraction of the rank's span already covered.
    std::vector<Scale> scales;
    std::vector<int> ranks;

private:
    Platform::EventId scaleId = 0;
    Platform::EventId rankId = 0;
};

// Grows the streak one perfect at a time from 0 up to value.
void StreakTo(int value)
{
    // The write of 0 ends a streak that is still running, so the climb starts from rank 0. Single
    // steps make sure that no threshold is jumped over.
    for (int v = 0; v <= value; ++v)
    {
        GameStatistics::SetPerfectToScale(v);
    }
}

class GameStatisticsValues : public ::testing::Test
{
protected:
    void SetUp() override { ResetStatistics(); }
    void TearDown() override { ResetStatistics(); }
};

TEST_F(GameStatisticsValues, ChangeEventsOnlyOnChangeExceptTotalProgress)
{
    // One list serves all four events, so their order relative to each other is checked too.
    std::vector<std::string> raised;
    const auto s =
        GameStatistics::OnScoreChanged.Add([&](int v) { raised.push_back("score " + std::to_string(v)); });
    const auto t = GameStatistics::OnTotalProcessChanged.Add([&](float) { raised.push_back("total"); });
    const auto p = GameStatistics::OnPerfectChanged.Add(
        [&](int v) { raised.push_back("perfect " + std::to_string(v)); });
    const auto l =
        GameStatistics::OnLevelChanged.Add([&](int v) { raised.push_back("level " + std::to_string(v)); });

    GameStatistics::SetScore(0); // -1 to 0 is a change, as a run's Init relies on
    GameStatistics::SetScore(0);
    GameStatistics::SetPerfect(0);
    GameStatistics::SetPerfect(0);
    GameStatistics::SetTotalProcess(1.0f);
    GameStatistics::SetTotalProcess(1.0f);
    GameStatistics::SetLevel(3); // only a lower level is taken
    GameStatistics::SetLevel(0);

    // Score and perfect appear once though written twice, while total appears for both equal
    // writes. Level shows only the 0, because 3 is above the starting level of 1.
    EXPECT_EQ(raised, (std::vector<std::string>{"score 0", "perfect 0", "total", "total", "level 0"}));
    EXPECT_EQ(GameStatistics::Level(), 0);
    // The handlers refer to the local list, so they must be gone before it goes out of scope.
    GameStatistics::OnScoreChanged.Remove(s);
    GameStatistics::OnTotalProcessChanged.Remove(t);
    GameStatistics::OnPerfectChanged.Remove(p);
    GameStatistics::OnLevelChanged.Remove(l);
}

TEST_F(GameStatisticsValues, StreakRankByThreshold)
{
    // Ranks 1 to 6 begin at 4, 12, 28, 60, 124 and 252; the gap to the next rank doubles each
    // time, from 4 to 8, 16 and so on. Most pairs test the last streak below a threshold and the
    // threshold itself. 600 shows that the rank stays at 6.
    const std::vector<std::pair<int, int>> cases = {{3, 0},   {4, 1},   {11, 1},  {12, 2},
                                                    {27, 2},  {28, 3},  {60, 4},  {124, 5},
                                                    {251, 5}, {252, 6}, {507, 6}, {600, 6}};
    for (const auto& [streak, rank] : cases)
    {
        ResetStatistics();
        StreakTo(streak);
        EXPECT_EQ(GameStatistics::CurrentPerfectRank, rank) << "streak " << streak;
    }
}

TEST_F(GameStatisticsValues, StreakEventsReportRankRemainingAndFraction)
{
    StreakRecorder events;
    StreakTo(4);
    events.Clear();

    // Rank 1 spans 4 to 12. At 5 there are 12 - 5 = 7 perfects left, and (5 - 4) / 8 = 0.125 of
    // the span is covered.
    GameStatistics::SetPerfectToScale(5);
    EXPECT_EQ(events.scales, (std::vector<Scale>{{5, 1, 7, 0.125f}}));
    EXPECT_TRUE(events.ranks.empty());

    // Drops the streak from 5 to 0 and climbs again to 11, one short of rank 2. The events of the
    // climb are cleared so that only those of 12 remain.
    StreakTo(11);
    events.Clear();
    // The rank event already says 2, but the scale event still measures against rank 1: 12 - 12 =
    // 0 left and (12 - 4) / 8 = 1. A display can so show the old span as full before the new one
    // begins.
    GameStatistics::SetPerfectToScale(12);
    EXPECT_EQ(events.ranks, (std::vector<int>{2}));
    EXPECT_EQ(events.scales, (std::vector<Scale>{{12, 1, 0, 1.0f}})) << "a rank-up reports the previous rank";

    events.Clear();
    // Rank 2 spans 12 to 28, so 28 - 13 = 15 are left and 1 of 16 is covered.
    GameStatistics::SetPerfectToScale(13);
    EXPECT_EQ(events.scales, (std::vector<Scale>{{13, 2, 15, 1.0f / 16.0f}}))
        << "the next perfect reports the new rank";

    events.Clear();
    // Unlike a rank-up, a broken streak reports the new rank in both events: rank 0, with all 4
    // perfects still to go.
    GameStatistics::SetPerfectToScale(0);
    EXPECT_EQ(events.ranks, (std::vector<int>{0}));
    EXPECT_EQ(events.scales, (std::vector<Scale>{{0, 0, 4, 0.0f}}));

    events.Clear();
    GameStatistics::SetPerfectToScale(0);
    GameStatistics::SetPerfectToScale(-3);
    EXPECT_TRUE(events.scales.empty() && events.ranks.empty())
        << "unchanged and negative writes raise nothing";
    EXPECT_EQ(GameStatistics::PerfectToScale(), 0);
}

TEST_F(GameStatisticsValues, BeyondTheLastRankTheRemainingGoesNegative)
{
    StreakTo(508);
    StreakRecorder events;
    // The span of rank 6 runs from 252 to 508 and no rank follows it. At 509 the fraction is (509
    // - 252) / 256, just above 1, so a user of this event has to expect values outside 0 to 1.
    GameStatistics::SetPerfectToScale(509);
    // A fatal check, because the next line reads the first entry.
    ASSERT_EQ(events.scales.size(), 1u);
    const auto [streak, rank, left, fraction] = events.scales[0];
    EXPECT_EQ(rank, 6);
    EXPECT_EQ(left, 508 - 509);
    EXPECT_GT(fraction, 1.0f);
}

TEST_F(GameStatisticsValues, AccuracyAndRankLetters)
{
    // 27 of 40 is 67.5 percent; the fraction is cut off, not rounded up.
    EXPECT_EQ(GameStatistics::AccuracyOf(27, 40), 67);
    EXPECT_EQ(GameStatistics::ArcurateToRank(67.0f), "B");
    EXPECT_EQ(GameStatistics::AccuracyOf(3, 0), 100) << "no pieces divides by 1, clamped";
    EXPECT_EQ(GameStatistics::AccuracyOf(0, 0), 0);
    EXPECT_EQ(GameStatistics::AccuracyOf(40, 40), 100);
    // Lower bounds are inclusive: 95.0 is already SS, while 99.9 is not yet SSS. Anything below 25
    // gets the dashes.
    const std::vector<std::pair<float, std::string>> ranks = {
        {100.0f, "SSS"}, {99.9f, "SS"}, {95.0f, "SS"}, {90.0f, "S"}, {85.0f, "AAA"},
        {80.0f, "AA"},   {75.0f, "A"},  {50.0f, "B"},  {25.0f, "C"}, {24.0f, "--"}};
    for (const auto& [accurate, rank] : ranks)
    {
        EXPECT_EQ(GameStatistics::ArcurateToRank(accurate), rank) << accurate;
    }
    GameStatistics::Accurate = 92;
    EXPECT_EQ(GameStatistics::Rank(), "S");
}

TEST_F(GameStatisticsValues, ChallengeAndObstacleTexts)
{
    GameStatistics::SetChallenge(1, 3);
    EXPECT_EQ(GameStatistics::Challenge(), "lane_1_3");
    GameStatistics::SetObstacle(0, 2);
    EXPECT_EQ(GameStatistics::Obstacle(), "note_X1S_lane_2");
    // ResetStatistics leaves these two texts alone, so the test puts them back itself.
    GameStatistics::challenge = "none";
    GameStatistics::obstance = "none";
}

// The statistics component and the core in a scene, with a stage catalogue
// and a profile in the data manager.
class GameStatisticsScene : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        ResetStatistics();
        // Reads the member at each call, so adding to now moves the game's clock by exactly that
        // much and no test has to wait.
        GameStatistics::clock = [this]
        {
            return now;
        };
        DataManager::gameData = std::make_shared<GameData>();
        // The first-session events are sent only in a first session.
        DataManager::IsFirstTime = true;
        auto catalogue = std::make_shared<StageDatas>();
        for (int i = 0; i < 3; ++i)
        {
            auto stage = std::make_shared<StageData>();
            stage->id = "stage" + std::to_string(i);
            stage->name = stage->id;
            stage->index = i;
            stage->isUnlocked = true;
            catalogue->list.push_back(stage);
        }
        // Stars on a stage that is not being played let a test tell the profile's total from the
        // current stage's own stars.
        catalogue->list[0]->star = 2;
        stage = catalogue->list[1];
        catalogue->SetCurrent(stage);
        DataManager::SetStageDatas(catalogue);

        // The catalogue and its current stage are in place before the components are added and the
        // first frame runs.
        auto& root = scene().CreateObject("Game");
        root.AddComponent<GameStateManager>();
        statistics = root.AddComponent<GameStatistics>();
        core = root.AddComponent<GameCoreManager>();
        Frames(1);
    }

    void TearDown() override
    {
        // The data manager's values are static as well, so they are cleared for the tests that
        // follow.
        DataManager::SetStageDatas(nullptr);
        DataManager::gameData = nullptr;
        DataManager::IsFirstTime = false;
        ResetStatistics();
    }

    // Goes through the ordinary state write, so asking for the state already held raises no change
    // and books nothing.
    void To(GameState state) { GameStateManager::SetCurrentState(state); }

    TestSupport::LogCapture logs;
    TestSupport::FakeAdsAndGames services;
    std::chrono::system_clock::time_point now{std::chrono::seconds(1000)};
    std::shared_ptr<StageData> stage;
    GameStatistics* statistics = nullptr;
    GameCoreManager* core = nullptr;
};

TEST_F(GameStatisticsScene, PlaysAreCountedAndAResumeSendsNoStageStart)
{
    To(GameState::Init);
    To(GameState::Ready);
    To(GameState::Play);
    EXPECT_EQ(services.analytics->Count("level_start"), 1);
    EXPECT_TRUE(services.analytics->Has("firsttime_1_play", "stage_id", std::string("stage1")));
    // Emptied so that the counts below cover the resume alone.
    services.analytics->Clear();
    To(GameState::Pause);
    To(GameState::Play);
    EXPECT_EQ(services.analytics->Count("level_start"), 0);
    EXPECT_TRUE(services.analytics->Has("game_stage", "state", std::string("Play")));
    // Each entry into Play counts as a play, the resume included; only the stage start event tells
    // the two apart.
    EXPECT_EQ(stage->totalPlay, 2);
    EXPECT_EQ(stage->count, 2);
    EXPECT_EQ(DataManager::UserData()->TotalPlay(), 2);
}

TEST_F(GameStatisticsScene, ALostRunBooksItsTimeProgressAndStars)
{
    To(GameState::Init);
    To(GameState::Play);
    // Stored on the stage as a whole percentage: 45.6 becomes 45, cut off like the seconds.
    GameStatistics::SetProcess(0.456f);
    GameStatistics::SetStars(1);
    GameStatistics::SetScore(17);
    // The clock moves between Play and WaitGameOver, so these 42.9 s belong to the run.
    now += std::chrono::milliseconds(42900);
    To(GameState::WaitGameOver);
    To(GameState::GameOver);

    EXPECT_EQ(GameStatistics::TimePlayInGameEnd, 42) << "whole seconds, truncated";
    EXPECT_EQ(stage->totalFail, 1);
    EXPECT_EQ(stage->totalTimePlay, 42);
    EXPECT_EQ(stage->process, 45);
    EXPECT_EQ(stage->star, 1);
    EXPECT_EQ(services.analytics->Count("firsttime_1_fail_1"), 1);
    EXPECT_TRUE(logs.Contains("song_fail song_id: stage1 progress: 45 score: 17 playtime: 42"))
        << "the song event carries this run's time";
    UserData& user = *DataManager::UserData();
    EXPECT_EQ(user.TotalTimePlay(), 42);
    EXPECT_EQ(user.totalStar(), 3) << "the other stage's 2 stars and this one's 1";
    EXPECT_EQ(user.level, 3);

    // A continue restarts the timer; the best progress and stars never drop.
    To(GameState::RebornContinue);
    EXPECT_EQ(stage->totalReborn, 1);
    To(GameState::Init);
    GameStatistics::SetProcess(0.2f);
    GameStatistics::SetStars(0);
    // The clock moves before Play this time, and the 5 s still count, so the timer is already
    // running by then. The stage's total becomes 42 + 5 = 47, while 20 percent and 0 stars do not
    // replace the better 45 and 1.
    now += std::chrono::seconds(5);
    To(GameState::Play);
    To(GameState::WaitGameOver);
    To(GameState::GameOver);
    EXPECT_EQ(GameStatistics::TimePlayInGameEnd, 5);
    EXPECT_EQ(stage->totalTimePlay, 47);
    EXPECT_EQ(stage->process, 45);
    EXPECT_EQ(stage->star, 1);
}

TEST_F(GameStatisticsScene, CompletionRaisesTheBestStarsOnce)
{
    To(GameState::Init);
    To(GameState::Play);
    To(GameState::WaitComplete);
    // Set before Complete is entered, because that change compares the stars with the stage's
    // best, here 0.
    GameStatistics::SetStars(3);
    To(GameState::Complete);
    EXPECT_EQ(stage->totalComplete, 1);
    EXPECT_EQ(stage->star, 3);
    EXPECT_EQ(services.analytics->Count("level_complete"), 1);
    EXPECT_TRUE(logs.Contains("song_end"));

    logs.Clear();
    services.analytics->Clear();
    To(GameState::Restart);
    EXPECT_EQ(stage->totalRestart, 1);
    EXPECT_EQ(services.analytics->Count("firsttime_1_restart_3"), 1);
    To(GameState::Init);
    To(GameState::Play);
    // The stars are still 3 in this second run. That equals the best and does not beat it, so no
    // event is sent, but the completion itself is counted.
    To(GameState::WaitComplete);
    To(GameState::Complete);
    EXPECT_EQ(services.analytics->Count("level_complete"), 0) << "3 stars already held";
    EXPECT_EQ(stage->totalComplete, 2);
}

TEST_F(GameStatisticsScene, WithoutAStageOnlyTheStateIsReported)
{
    // The fixture's own shared pointer keeps the stage alive after the catalogue is dropped, so
    // its counters can still be read.
    DataManager::SetStageDatas(nullptr);
    To(GameState::Init);
    To(GameState::Play);
    EXPECT_EQ(stage->totalPlay, 0);
    EXPECT_TRUE(services.analytics->Has("game_stage", "state", std::string("Play")));
    EXPECT_EQ(services.analytics->Count("level_start"), 0);
}

// Stands in for the window's renderer: every capture is one grey pixel.
class OnePixelFrames : public Platform::FrameSource
{
public:
    int screenWidth() const override { return 1; }
    int screenHeight() const override { return 1; }
    std::shared_ptr<const Platform::Texture> ReadScreen() override
    {
        // Four bytes, one for each channel of the single pixel, with the last one making it
        // opaque.
        return std::make_shared<Platform::Texture>("frame", 1, 1,
                                                   std::vector<std::uint8_t>{128, 128, 128, 255});
    }
    std::shared_ptr<const Platform::Texture> RenderCamera(const Platform::Camera&, int, int,
                                                          std::optional<Platform::Color>) override
    {
        return ReadScreen();
    }
};

TEST_F(GameStatisticsScene, ScreenshotOnHighStreakRanksOnlyWhenAllowed)
{
    OnePixelFrames frames;
    // The source is a plain pointer to a local object, so it has to be taken out again before the
    // test returns.
    Platform::ScreenCapture::SetSource(&frames);
    scene().CreateObject("UI").AddComponent<UIManager>();
    Frames(1);
    struct Case
    {
        QualityManager::Quality quality;
        bool allowed;
        bool taken;
    };
    // A screenshot needs both a quality of High or Ultra and the component's permission; the last
    // two rows each lack one of them.
    const std::vector<Case> cases = {{QualityManager::Quality::High, true, true},
                                     {QualityManager::Quality::Ultra, true, true},
                                     {QualityManager::Quality::Normal, true, false},
                                     {QualityManager::Quality::Ultra, false, false}};
    const auto taken = []
    {
        return UIManager::screenshotTexture != nullptr;
    };
    for (const Case& c : cases)
    {
        ResetStatistics();
        UIManager::screenshotTexture = nullptr;
        QualityManager::SetQuality(c.quality);
        statistics->takeScreenShotInGame = c.allowed;
        StreakTo(11);
        // 80 frames are about 1.33 s, longer than the screenshot delay, so one started at rank 1
        // would have shown up by now.
        Frames(80);
        EXPECT_FALSE(taken()) << "rank 1 takes none";
        // The twelfth perfect brings rank 2. The delay of 1.25 s is 75 frames, so the checks after
        // 74 and 76 frames leave one frame of margin on either side.
        GameStatistics::SetPerfectToScale(12);
        Frames(74);
        EXPECT_FALSE(taken()) << "not before 1.25 s";
        Frames(2);
        EXPECT_EQ(taken(), c.taken) << static_cast<int>(c.quality) << " " << c.allowed;
    }
    To(GameState::Init);
    Frames(1);
    EXPECT_FALSE(taken()) << "Init deletes the stored screenshot";
    // The quality setting is static and would otherwise stay at Ultra for later tests.
    QualityManager::SetQuality(QualityManager::Quality::Normal);
    Platform::ScreenCapture::SetSource(nullptr);
}

TEST_F(GameStatisticsScene, ScoringHooks)
{
    To(GameState::Init);
    // The three values start at -1, so they are written to 0 first; two perfects then count up to
    // exactly 2.
    GameStatistics::SetScore(0);
    GameStatistics::SetPerfectToScale(0);
    GameStatistics::SetPerfect(0);
    core->DoPerfect();
    core->DoPerfect();
    EXPECT_EQ(GameStatistics::PerfectToScale(), 2);
    EXPECT_EQ(GameStatistics::Perfect(), 2);
    EXPECT_EQ(core->perfectCount, 2);
    // A normal hit ends the streak and clears the count of perfects. The score stands at 1 after
    // two perfects and one normal, so the perfects added nothing to it here.
    core->DoNormal();
    EXPECT_EQ(GameStatistics::PerfectToScale(), 0);
    EXPECT_EQ(GameStatistics::Perfect(), 0);
    EXPECT_EQ(GameStatistics::Score(), 1);

    // The rows fit a loss of one fifth with its fraction dropped: 10 loses 2, 7 loses 1 of 1.4,
    // and 2 loses nothing of 0.4. Small counts therefore survive a miss, and 0 does not go
    // negative.
    const std::vector<std::pair<int, int>> misses = {{7, 6}, {2, 2}, {1, 1}, {10, 8}, {0, 0}};
    for (const auto& [before, after] : misses)
    {
        core->perfectCount = before;
        core->DoMiss();
        EXPECT_EQ(core->perfectCount, after) << before;
    }

    auto& vibrate = scene().CreateObject("Vibrate");
    // Turned on before UIVibrate is added, and without raising the toggle's change event.
    vibrate.AddComponent<Platform::Toggle>()->SetIsOnWithoutNotify(true);
    auto& toggle = *vibrate.AddComponent<UIVibrate>();
    // The counter is static and misses were already made above, so only the difference from here
    // on is checked. The first miss adds 1 and the second, with the toggle off, adds none.
    const int before = UIVibrate::vibrations;
    core->DoMiss();
    toggle.SetIsOn(false);
    core->DoMiss();
    EXPECT_EQ(UIVibrate::vibrations, before + 1) << "a miss vibrates only with vibration on";
}

} // namespace
