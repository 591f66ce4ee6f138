#pragma once
// GameStatistics: the statistics of the current run, as static values with
// change events, and the scene component that books each run into the stage
// and the profile.
//
// Writers: the core's scoring hooks and state handlers reset and write the
// values; the in-game score adds the streak-scaled score of each perfect
// from OnPerfectScaleChanged. The values keep the finished run until the next
// Init, so the result screens read it.
//
// Change events are raised only when a value changes, except the total
// progress, which is raised on every write. score, perfect and perfectToScale
// start at -1 so that a run's first write of 0 raises their events.
//
// The perfect streak (PerfectToScale) climbs ranks at 4, 12, 28, 60, 124, 252
// and 508 perfects (perfectStep x perfectRanks). Each write raises
// OnPerfectScaleChanged with (streak, rank, perfects left to the next rank,
// fraction of the rank's span); a rank-up raises OnPerfectScaleRankChanged
// with the new rank and then OnPerfectScaleChanged with the previous rank,
// 0 left and fraction 1. The rank returns to 0 only with the streak.
//
// As a component it follows the game state (when a current stage exists and
// the state is not LoadMain): plays, continues, restarts, failures and
// completions are counted into the stage and the profile, the run's play
// time is measured from Init (or a continue or restart) to the end, and the
// best progress and stars are kept; every change is reported to analytics.
#include "gameplay/GameState.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct StageData;
class StageDatas;
class UserData;

class GameStatistics : public Platform::Component
{
public:
    // Allows the in-game screenshot on streak ranks 2 and above.
    bool takeScreenShotInGame = false;

    static inline GameStatistics* instance = nullptr;

    // Coins earned by the run; written and cleared by the result screen.
    static inline int coinEarn = 0;
    static inline int score = -1;
    // Progress of the run, 0..1.
    static inline float process = 0.0f;
    static inline float totalProcess = 0.0f;
    static inline std::chrono::system_clock::time_point TimePlayInGameStart{};
    // What "now" is for the run timer: the wall clock; a headless run that
    // goes faster than real time points it at its simulated clock.
    static inline std::function<std::chrono::system_clock::time_point()> clock =
        &std::chrono::system_clock::now;
    // The last run's play time in whole seconds.
    static inline std::int64_t TimePlayInGameEnd = 0;
    static inline int perfectStep = 4;
    static inline std::array<int, 7> perfectRanks = {1, 3, 7, 15, 31, 63, 127};
    // The streak rank, 0..6.
    static inline int CurrentPerfectRank = 0;
    // The perfect streak.
    static inline int perfectToScale = -1;
    // Consecutive perfects.
    static inline int perfect = -1;
    static inline int stars = 0;
    // The best combo of the run.
    static inline int Combo = 0;
    // Accuracy 0..100, written when the run ends.
    static inline int Accurate = 0;
    // Song-analytics values; gameplay never writes them.
    static inline int NoteIndex = 0;
    static inline float NoteTime = 0.0f;
    static inline std::string challenge = "none";
    static inline std::string obstance = "none";
    static inline int level = 1;

    static inline Platform::Event<int> OnScoreChanged;
    static inline Platform::Event<float> OnProcessChanged;
    static inline Platform::Event<float> OnTotalProcessChanged;
    // (streak, rank, remaining, fraction).
    static inline Platform::Event<int, int, int, float> OnPerfectScaleChanged;
    static inline Platform::Event<int> OnPerfectScaleRankChanged;
    static inline Platform::Event<int> OnPerfectChanged;
    static inline Platform::Event<int> OnStarsChanged;
    static inline Platform::Event<int> OnLevelChanged;

    static int Score() { return score; }
    static void SetScore(int value);
    static float Process() { return process; }
    static void SetProcess(float value);
    static float TotalProcess() { return totalProcess; }
    static void SetTotalProcess(float value);
    static int PerfectToScale() { return perfectToScale; }
    static void SetPerfectToScale(int value);
    static int Perfect() { return perfect; }
    static void SetPerfect(int value);
    static int Stars() { return stars; }
    static void SetStars(int value);
    static int Level() { return level; }
    // Only a lower level is taken.
    static void SetLevel(int value);
    static const std::string& Challenge() { return challenge; }
    static const std::string& Obstacle() { return obstance; }
    static std::string Rank() { return ArcurateToRank(static_cast<float>(Accurate)); }

    // >= 100 "SSS", 95 "SS", 90 "S", 85 "AAA", 80 "AA", 75 "A", 50 "B",
    // 25 "C", else "--".
    static std::string ArcurateToRank(float accurate);
    // floor(perfectCount x 100 / max(pieces, 1)) in single precision,
    // clamped to 0..100.
    static int AccuracyOf(int perfectCount, int pieces);

    // "lane_{pre}_{cur}" and "note_{type name}_lane_{lane}".
    static void SetChallenge(int preLane, int curLane);
    static void SetObstacle(int noteType, int lane);

    // The data manager's stage catalogue, current stage and profile.
    std::shared_ptr<::StageDatas> stageDatas() const;
    std::shared_ptr<StageData> currentStage() const;
    ::UserData* userData() const;

    // The bookkeeping of a state change (see the header comment).
    void OnGameStateChanged(GameState current, GameState last);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void BookRunEnd(StageData& stage);

    Platform::EventId stateSubscription = 0;
};
