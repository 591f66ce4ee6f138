#pragma once
// The stage record: one song of the stage catalogue, with where its notes
// come from.
#include "data/ItemData.h"
#include "music/MidiType.h"

#include <optional>
#include <string>
#include <vector>

// The audio and note file addresses of a stage. Each is an address containing
// "http" (downloaded), a path on the device (a player's own song), or empty
// (for urlMid: the notes are made from the audio).
struct TrackData
{
    std::string urlMp3;
    std::string urlMid;
};

struct StageData : ItemData
{
    // Where the notes come from: a Standard MIDI File or the publisher's content.
    MidiType midiType = MidiType::Default;
    // None (or an empty list) means the built-in resources named after the id.
    std::optional<std::vector<TrackData>> trackDatas;
};
