#pragma once
// GameData: the root of everything the save file holds: the configuration,
// the profile and the saved forms of the four catalogues.
#include "data/GameConfig.h"
#include "data/StageData.h"
#include "data/UserData.h"

#include <optional>
#include <vector>

struct GameData
{
    // Null only in a file that says so; the game always writes both.
    std::optional<GameConfig> config = GameConfig{};
    std::optional<UserData> user = UserData{};
    std::vector<StageData> stages;
    std::vector<ItemSave> characters;
    std::vector<ItemSave> balloons;
    std::vector<ItemSave> themes;
};
