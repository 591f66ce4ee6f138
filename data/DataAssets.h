#pragma once
// The editor assets of the game data: the configuration and the four built-in
// catalogues, kept as JSON under the built-in resources:
//   data/config.json       {"config": {GameConfig fields}}
//   data/stages.json       {tuning fields, "list": [stage rows]}
//   data/characters.json, data/balloons.json, data/themes.json   the same
// A row lists the record's fields by name (enums as integers); a missing
// field keeps its default. Reading throws Platform::Json::JsonError on a
// malformed file.
#include "data/GameConfig.h"
#include "data/SkinDatas.h"
#include "data/StageDatas.h"

#include <memory>
#include <string_view>

class DataAssets
{
public:
    static std::shared_ptr<ConfigData> ReadConfig(std::string_view text);
    static std::shared_ptr<StageDatas> ReadStages(std::string_view text);
    static std::shared_ptr<CharacterDatas> ReadCharacters(std::string_view text);
    static std::shared_ptr<BalloonDatas> ReadBalloons(std::string_view text);
    static std::shared_ptr<ThemeDatas> ReadThemes(std::string_view text);

    // The built-in asset resource path ("data/stages.json"); none when it is
    // missing, with a logged error; a malformed asset also logs and gives none.
    // In the built-in stage catalogue a track address that is a plain
    // relative path ("tracks/night_drive.mid") names a built-in resource and
    // is read as that resource's file on the device.
    static std::shared_ptr<ConfigData> LoadConfig();
    static std::shared_ptr<StageDatas> LoadStages();
    static std::shared_ptr<CharacterDatas> LoadCharacters();
    static std::shared_ptr<BalloonDatas> LoadBalloons();
    static std::shared_ptr<ThemeDatas> LoadThemes();
};
