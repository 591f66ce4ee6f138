#pragma once
// The note source of a stage, stored in the stage record.
#include <cstdint>
#include <string>

enum class MidiType : std::int32_t
{
    // A Standard MIDI File.
    Default = -1,
    // The publisher's encrypted content, read at that difficulty.
    SuperEasy = 0,
    Easy = 1,
    Normal = 2,
    Advanced = 3,
    SuperHard = 4,
    // A player's own song, a Standard MIDI File.
    Local = 99,
};

// "SuperHard" for SuperHard; the number for a value that has no name.
std::string MidiTypeName(MidiType type);
