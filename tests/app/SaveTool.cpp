// A tool of the window tests: writes the saved game a test starts from and
// reads back what the game saved, through the game's own save writer and
// reader.
//   tt_save_tool write DATA_DIR COINS  a player who has played before, with
//                                      COINS diamonds
//   tt_save_tool show DATA_DIR         prints "coins N", then "character ID"
//                                      for each unlocked character, "*" after
//                                      the selected one
#include "data/FileExtend.h"
#include "data/GameData.h"
#include "data/GameDataRecords.h"
#include "platform/io/DataFolder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: tt_save_tool write DATA_DIR COINS | show DATA_DIR\n");
        return 2;
    }
    Platform::DataFolder::SetPath(argv[2]);
    if (std::strcmp(argv[1], "write") == 0 && argc == 4)
    {
        GameData played;
        played.user->SetTotalTimePlay(1);
        played.user->SetTotalCoin(std::atoi(argv[3]));
        std::string error;
        if (!FileExtend::SaveData("GameData", played, &error))
        {
            std::fprintf(stderr, "tt_save_tool: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (std::strcmp(argv[1], "show") == 0)
    {
        const std::optional<GameData> saved = FileExtend::LoadData<GameData>("GameData");
        if (!saved || !saved->user)
        {
            std::fprintf(stderr, "tt_save_tool: no saved game\n");
            return 1;
        }
        std::printf("coins %d\n", saved->user->totalCoin());
        for (const ItemSave& character : saved->characters)
        {
            if (character.isUnlocked)
            {
                std::printf("character %s%s\n", character.id.c_str(), character.isSelected ? " *" : "");
            }
        }
        return 0;
    }
    std::fprintf(stderr, "tt_save_tool: unknown command %s\n", argv[1]);
    return 2;
}
