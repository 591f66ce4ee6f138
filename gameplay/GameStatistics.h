#pragma once
// The statistics of the current run as static values with change events.
// So far it carries the values the core writes at Init, on each judgement
// and at the end of a run (a write that changes a value raises its event),
// and the accuracy ranks, also used for a stage's best accuracy.
#include "platform/core/Event.h"

#include <string>

class GameStatistics
{
public:
    static inline Platform::Event<int> OnScoreChanged;
    static inline Platform::Event<float> OnProcessChanged;
    static inline Platform::Event<float> OnTotalProcessChanged;
    static inline Platform::Event<int> OnPerfectChanged;
    static inline Platform::Event<int> OnStarsChanged;

    static int Score() { return score; }
    static void SetScore(int value);
    static float Process() { return process; }
    static void SetProcess(float value);
    static float TotalProcess() { return totalProcess; }
    // Raises its event on every write.
    static void SetTotalProcess(float value);
    static int PerfectToScale() { return perfectToScale; }
    static void SetPerfectToScale(int value);
    static int Perfect() { return perfect; }
    static void SetPerfect(int value);
    static int Stars() { return stars; }
    static void SetStars(int value);

    // The best combo of the run and the accuracy 0..100.
    static inline int Combo = 0;
    static inline int Accurate = 0;

    // >= 100 "SSS", 95 "SS", 90 "S", 85 "AAA", 80 "AA", 75 "A", 50 "B",
    // 25 "C", else "--".
    static std::string ArcurateToRank(float accurate);

private:
    static inline int score = -1;
    static inline float process = 0.0f;
    static inline float totalProcess = 0.0f;
    static inline int perfectToScale = -1;
    static inline int perfect = -1;
    static inline int stars = 0;
};
