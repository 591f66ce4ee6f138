#pragma once
// The stage record: one song of the stage catalogue, with its best results,
// its play counters and where its notes come from.
#include "data/ItemData.h"
#include "music/MidiType.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The audio and note file addresses of a stage. Each is an address containing
// "http" (downloaded), a path on the device (a player's own song), or empty
// or none (for urlMid: the notes are made from the audio).
struct TrackData
{
    std::optional<std::string> urlMp3;
    std::optional<std::string> urlMid;

    // The addresses, "" when there is none.
    std::string Mp3() const { return urlMp3.value_or(""); }
    std::string Mid() const { return urlMid.value_or(""); }
};

struct StageData : ItemData
{
    // Runs started.
    std::int32_t totalPlay = 0;
    // Best stars, 0 to 3.
    std::int32_t star = 0;
    // Best progress in percent.
    std::int32_t process = 0;
    std::int32_t score = 0;
    // Best accuracy.
    std::int32_t arcurate = 0;
    std::int32_t combo = 0;
    // Seconds played.
    std::int64_t totalTimePlay = 0;
    std::int32_t totalRestart = 0;
    // Continues used.
    std::int32_t totalReborn = 0;
    std::int32_t totalPass = 0;
    std::int32_t totalFail = 0;
    std::int32_t totalComplete = 0;
    bool publish = true;
    // Reported with the song analytics as "unlock".
    UnlockType unlockBy = UnlockType::Star;
    // Where the notes come from: a Standard MIDI File or the publisher's content.
    MidiType midiType = MidiType::Default;
    // The screen the stage was started from; never saved.
    ScreenId screenId = ScreenId::Main;
    // None (or an empty list) means the built-in resources named after the id.
    std::optional<std::vector<TrackData>> trackDatas;

    // The rank letters of the best accuracy.
    std::string rank() const;
};
