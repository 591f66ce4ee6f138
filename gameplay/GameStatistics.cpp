#include "gameplay/GameStatistics.h"

#include <array>
#include <utility>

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
    for (const auto& [least, rank] : ranks)
    {
        if (accurate >= least)
        {
            return rank;
        }
    }
    return "--";
}
