/*
 * Keeps the figures of the current run in static fields and announces their changes through
 * events. Game-state changes drive the rest: the handler updates the stage's counters, sends
 * analytics and times the run, and BookRunEnd then folds the result into the stage and the user.
 * The order matters at the end of a run, because the song event and the booking both read the end
 * time set just before them.
 */
#include "gameplay/GameStatistics.h"

#include "data/DataManager.h"
#include "data/StageData.h"
#include "data/StageDatas.h"
#include "data/UserData.h"
#include "foundation/QualityManager.h"
#include "gameplay/GameStateManager.h"
#include "music/NoteData.h"
#include "platform/tween/Tween.h"
#include "services/AnalyticsManager.h"
#include "services/FirebaseHelper.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

// A value event is raised only when the value changes.
template <typename T, typename Event> void ChangeAndRaise(T& field, T value, Event& changed)
{
    if (value != field)
    {
        // Stored before the raise, so a handler that reads the field sees the new value.
        field = value;
        changed.Raise(field);
    }
}

} // namespace

void GameStatistics::SetScore(int value)
{
    ChangeAndRaise(score, value, OnScoreChanged);
}

void GameStatistics::SetProcess(float value)
{
    ChangeAndRaise(process, value, OnProcessChanged);
}

// Raises on every call, even when the value is unchanged, unlike the setters built on
// ChangeAndRaise.
void GameStatistics::SetTotalProcess(float value)
{
    totalProcess = value;
    OnTotalProcessChanged.Raise(totalProcess);
}

void GameStatistics::SetPerfect(int value)
{
    ChangeAndRaise(perfect, value, OnPerfectChanged);
}

void GameStatistics::SetStars(int value)
{
    ChangeAndRaise(stars, value, OnStarsChanged);
}

void GameStatistics::SetLevel(int value)
{
    // The level only moves down here; an equal or higher value is ignored without an event.
    if (value < level)
    {
        level = value;
        OnLevelChanged.Raise(level);
    }
}

// A rank's threshold is perfectStep times its entry in perfectRanks. The rank is the first one,
// from the current rank upwards, whose threshold lies above the value.
void GameStatistics::SetPerfectToScale(int value)
{
    if (value == perfectToScale)
    {
        return;
    }
    perfectToScale = value;
    // A negative value is a silent reset: count and rank return to 0 and no event is raised.
    if (value < 0)
    {
        perfectToScale = 0;
        CurrentPerfectRank = 0;
        return;
    }
    const int rankCount = static_cast<int>(perfectRanks.size());
    if (value == 0)
    {
        CurrentPerfectRank = 0;
        OnPerfectScaleRankChanged.Raise(0);
    }
    else
    {
        // Starting at the current rank means a smaller positive value cannot lower it; only zero
        // or a negative value does. With thresholds 5, 15 and 30 and rank 1, a value of 15 is not
        // below 15, so rank 2 is found. -1 means that no remaining threshold lies above the value.
        int found = -1;
        for (int i = CurrentPerfectRank; i < rankCount; ++i)
        {
            if (value < perfectStep * perfectRanks[static_cast<std::size_t>(i)])
            {
                found = i;
                break;
            }
        }
        if (found > 0 && found != CurrentPerfectRank)
        {
            // On a rank-up the scale event describes the rank just finished: nothing left to reach
            // and a fraction of 1. CurrentPerfectRank still holds the old rank while these
            // handlers run.
            const int previous = CurrentPerfectRank;
            OnPerfectScaleRankChanged.Raise(found);
            OnPerfectScaleChanged.Raise(value, previous, 0, 1.0f);
            const auto quality = QualityManager::GetQuality();
            const bool highQuality =
                quality == QualityManager::Quality::High || quality == QualityManager::Quality::Ultra;
            if (found >= 2 && highQuality && instance != nullptr && instance->takeScreenShotInGame)
            {
                UIManager::TakeScreenShot(1.25f, false, nullptr, false);
            }
            CurrentPerfectRank = found;
            return;
        }
        if (found >= 0)
        {
            CurrentPerfectRank = found;
        }
    }
    const int rank = CurrentPerfectRank;
    const int upper = perfectStep * perfectRanks[static_cast<std::size_t>(std::min(rank, rankCount - 1))];
    const int lower =
        rank == 0 ? 0
                  : perfectStep * perfectRanks[static_cast<std::size_t>(std::min(rank - 1, rankCount - 1))];
    // With thresholds 5 and 15, a value of 8 at rank 1 has lower 5 and upper 15, so 7 remain and
    // the fraction is 0.3.
    const float fraction = static_cast<float>(value - lower) / static_cast<float>(upper - lower);
    OnPerfectScaleChanged.Raise(value, rank, upper - value, fraction);
}

std::string GameStatistics::ArcurateToRank(float accurate)
{
    static const std::array<std::pair<float, const char*>, 8> ranks = {{
        {100.0f, "SSS"},
        {95.0f, "SS"},
        {90.0f, "S"},
        {85.0f, "AAA"},
        {80.0f, "AA"},
        {75.0f, "A"},
        {50.0f, "B"},
        {25.0f, "C"},
    }};
    // The first bound reached wins, so the table must stay in descending order: 92 fails 100 and
    // 95, passes 90 and gives "S". Below 25 no row matches.
    for (const auto& [least, rank] : ranks)
    {
        if (accurate >= least)
        {
            return rank;
        }
    }
    return "--";
}

int GameStatistics::AccuracyOf(int perfectCount, int pieces)
{
    // Counting at least one piece avoids a division by zero. 2 perfects of 3 pieces give 66.67,
    // floored to 66.
    const float ratio = static_cast<float>(perfectCount) * 100.0f / static_cast<float>(std::max(pieces, 1));
    return std::clamp(static_cast<int>(std::floor(ratio)), 0, 100);
}

// Kept as text for the song events: lanes 1 and 3 give "lane_1_3".
void GameStatistics::SetChallenge(int preLane, int curLane)
{
    challenge = "lane_" + std::to_string(preLane) + "_" + std::to_string(curLane);
}

void GameStatistics::SetObstacle(int noteType, int lane)
{
    obstance = "note_" + NoteTypeName(static_cast<NoteType>(noteType)) + "_lane_" + std::to_string(lane);
}

std::shared_ptr<::StageDatas> GameStatistics::stageDatas() const
{
    return DataManager::StageDatas();
}

// Looked up on each call and not stored here, so every state change works with the stage that is
// current then.
std::shared_ptr<StageData> GameStatistics::currentStage() const
{
    return DataManager::CurrentStage();
}

::UserData* GameStatistics::userData() const
{
    return DataManager::UserData();
}

void GameStatistics::OnCreate()
{
    instance = this;
    stateSubscription = GameStateManager::OnStateChanged.Add([this](GameState current, GameState last)
                                                             { OnGameStateChanged(current, last); });
}

void GameStatistics::OnDestroy()
{
    GameStateManager::OnStateChanged.Remove(stateSubscription);
    if (instance == this)
    {
        instance = nullptr;
    }
}

namespace
{

// Reads the static figures at the moment of the call, so they must be final by then. Progress goes
// out as a whole percentage: 0.756 is sent as 75.
void LogSong(const std::string& event)
{
    FirebaseHelper::LogSong(event, static_cast<int>(std::floor(GameStatistics::process * 100.0f)),
                            GameStatistics::score, GameStatistics::TimePlayInGameEnd,
                            GameStatistics::NoteIndex, static_cast<int>(std::floor(GameStatistics::NoteTime)),
                            GameStatistics::challenge, GameStatistics::obstance, GameStatistics::coinEarn,
                            "Coin", nullptr);
}

} // namespace

void GameStatistics::OnGameStateChanged(GameState current, GameState last)
{
    const std::shared_ptr<StageData> stage = currentStage();
    ::UserData* user = userData();
    // Without a current stage, or on LoadMain, only the general state log at the end runs.
    if (current != GameState::LoadMain && stage)
    {
        const std::string first = "FirstTime_" + std::to_string(stage->index);
        const std::string starsText = std::to_string(stars);
        switch (current)
        {
        case GameState::Init:
            UIManager::DelScreenShot();
            break;
        case GameState::Play:
            if (user != nullptr)
            {
                user->SetTotalPlay(user->TotalPlay() + 1);
            }
            stage->count += 1;
            stage->totalPlay += 1;
            // Resuming from Pause is not a new start, so it sends no stage-start events.
            if (last != GameState::Pause)
            {
                AnalyticsManager::LogStageStart();
                AnalyticsManager::LogStagePopulated();
            }
            AnalyticsManager::LogInFirsTime(first + "_play", *stage);
            break;
        case GameState::RebornContinue:
        case GameState::RebornCheckPoint:
            stage->totalReborn += 1;
            AnalyticsManager::LogInFirsTime(first + "_reborn_" + starsText, *stage);
            break;
        case GameState::Restart:
            stage->totalRestart += 1;
            AnalyticsManager::LogInFirsTime(first + "_restart_" + starsText, *stage);
            break;
        case GameState::GameOver:
            // The run's time first, so that the song event carries it.
            TimePlayInGameEnd =
                std::chrono::duration_cast<std::chrono::seconds>(clock() - TimePlayInGameStart).count();
            stage->totalFail += 1;
            AnalyticsManager::LogStageHardest();
            AnalyticsManager::LogStageFail();
            AnalyticsManager::LogInFirsTime(first + "_fail_" + starsText, *stage);
            LogSong("song_fail");
            break;
        case GameState::Complete:
            TimePlayInGameEnd =
                std::chrono::duration_cast<std::chrono::seconds>(clock() - TimePlayInGameStart).count();
            stage->totalComplete += 1;
            // Has to run before BookRunEnd, which raises the stored stars itself. Setting 3 here
            // also keeps the completion event to the first three-star finish; later ones find 3
            // already stored.
            if (stage->star <= 2 && stars == 3)
            {
                stage->star = 3;
                AnalyticsManager::LogStageComplete();
            }
            AnalyticsManager::LogInFirsTime(first + "_complete", *stage);
            LogSong("song_end");
            break;
        default:
            break;
        }

        // Runs after the first switch so that BookRunEnd finds the end time already set. A reborn
        // restarts the clock too, so the time booked runs from the latest Init, reborn or restart.
        switch (current)
        {
        case GameState::Init:
        case GameState::RebornContinue:
        case GameState::RebornCheckPoint:
        case GameState::Restart:
            TimePlayInGameStart = clock();
            break;
        case GameState::GameOver:
        case GameState::Complete:
            BookRunEnd(*stage);
            break;
        default:
            break;
        }
    }
    AnalyticsManager::LogGameStage(current);
}

void GameStatistics::BookRunEnd(StageData& stage)
{
    stage.totalTimePlay += TimePlayInGameEnd;
    // Progress and stars keep the stage's best result, so a weaker run never lowers them.
    stage.process = std::max(stage.process, static_cast<std::int32_t>(std::floor(process * 100.0f)));
    stage.star = std::max(stage.star, stars);
    ::UserData* user = userData();
    // The stage is already updated here; without a user only the user's totals are skipped.
    if (user == nullptr)
    {
        return;
    }
    user->SetTotalTimePlay(user->TotalTimePlay() + TimePlayInGameEnd);
    // Recounted over the catalogue instead of adding this run's stars, so improving a stage from 1
    // to 3 adds 2 and replaying it adds nothing. The stage's own stars must be updated before
    // this.
    std::int32_t total = 0;
    if (const auto catalogue = stageDatas())
    {
        for (const auto& item : catalogue->list)
        {
            total += item->star;
        }
    }
    user->SetTotalStar(total);
    user->level = user->totalStar();
}
