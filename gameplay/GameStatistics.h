#pragma once
// GameStatistics: the statistics of the current run. So far it holds the
// accuracy ranks, also used for a stage's best accuracy.
#include <string>

class GameStatistics
{
public:
    // >= 100 "SSS", 95 "SS", 90 "S", 85 "AAA", 80 "AA", 75 "A", 50 "B",
    // 25 "C", else "--".
    static std::string ArcurateToRank(float accurate);
};
