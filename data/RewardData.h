#pragma once
// RewardData: an editor record of a reward's presentation, kept with the
// game-data records; nothing in the game reads it. Sprites are named by
// their built-in resource paths, as in the catalogues.
#include "services/NotiData.h"

#include <cstdint>
#include <string>

struct RewardData
{
    NotiData data;
    std::int32_t startValue = 0;
    std::int32_t endValue = 0;
    std::string iconValue;
    std::string nameValue = "stars";
    std::string rewardSprite;
};
