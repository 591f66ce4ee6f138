#pragma once
// The content note: one note of the publisher's content at one difficulty,
// as the content note generator hands it to note loading.
#include <cstdint>

namespace Zorvane::Data
{

// The five difficulties written in the content, one octave each. The values
// equal those of the game's own MIDI type for the same difficulties.
enum class Difficulty : std::int32_t
{
    SuperEasy = 0,
    Easy = 1,
    Normal = 2,
    Advanced = 3,
    SuperHard = 4,
    NUM_TYPE = 5,
};

enum class NoteDataType : std::int32_t
{
    Single = 0,
    // A long note: its duration is above zero.
    Multi = 1,
    // A short side-lane note marked by a slash key at the same time.
    Slash = 2,
    // A middle-lane note that replaced the notes at its time.
    Shake = 3,
};

struct NoteData
{
    // Seconds from the start of the song.
    float timeAppear = 0.0f;
    // The MIDI key that wrote the note.
    int nodeID = 0;
    // Seconds the note is held; 0 for a short note.
    float duration = 0.0f;
    // The lane, 0 to 2.
    int stringIndex = 0;
    // Position in the generator's list when the note was added.
    int noteOrder = 0;
    NoteDataType type = NoteDataType::Single;
    // Kept for the record's shape; the generator never sets them.
    bool isSlash = false;
    bool isShake = false;
};

} // namespace Zorvane::Data
