#pragma once
// FileUtils: the name, id and stage record of a player's song file.
#include "data/StageData.h"

#include <string>

class FileUtils
{
public:
    // The last "/"-separated segment up to its first '.', trimmed; "" when the
    // text is empty or that segment has no '.'.
    static std::string GetNameByPath(const std::string& pathOrUrl);
    // The name with " - ", then "-", then " " replaced by "_", trimmed.
    static std::string GetIdByPath(const std::string& pathOrUrl);
    // Names the stage after its audio file ("Title - Artist.mp3" gives the
    // name and the description), gives it the file's id and one track of the
    // two paths (the note path only when not empty). An empty audio path
    // leaves the stage unchanged.
    static StageData& UpdateInfo(StageData& stage, const std::string& pathOrUrlMp3,
                                 const std::string& pathOrUrlMid);
};
