#pragma once
// The content note generator: pairs the NoteOn and NoteOff events of the
// decrypted content and turns the keys of one difficulty into content notes
// on three lanes.
//
// Each difficulty owns a key range (SuperEasy 60-64, Easy 72-76, Normal
// 84-88, Advanced 96-102, SuperHard 120-124; every other key counts as Easy).
// Within it the key modulo 12 decides the effect of a closed note:
//   0, 1, 2  a note on lane 0, 1 or 2; Multi when held over 86 ticks, else Single;
//   3        a slash mark: of the last two notes, the short side-lane ones at
//            the same time (within 0.01 s) become Slash;
//   4        a shake: the notes at the same time near the end of the list are
//            replaced by one Shake note on lane 1;
//   others   nothing.
// Times come from the file's first tempo (500000 microseconds per quarter
// note without one) and each event's tick from the start of its track.
#include "music/zorvane/NoteData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace Zorvane::Data
{

class ContentNoteGenerator
{
public:
    using ProgressCallback = std::function<void(float, const std::vector<NoteData>&)>;
    using CompleteCallback = std::function<void(const std::vector<NoteData>&)>;
    using ErrorCallback = std::function<void(const std::string&)>;

    // Key ranges, indexed by difficulty.
    static constexpr std::array<int, 5> lowestNotes{60, 72, 84, 96, 120};
    static constexpr std::array<int, 5> highestNotes{64, 76, 88, 102, 124};

    virtual ~ContentNoteGenerator() = default;

    // The first difficulty whose range holds the key; Easy when none does.
    static Difficulty GetSuitableDifficulty(int note);

    // Generates the notes of the difficulty from decrypted content bytes.
    // Empty bytes log a warning and report OnError("MIDI file is empty").
    // Otherwise OnProgress(1.0, notes) and OnComplete(notes) are called with
    // the notes sorted by appearance time (stable). A NoteOff without an open
    // NoteOn of its key is ignored. Malformed content throws (see
    // BinaryContentFile.h); a division of zero ticks throws
    // "Invalid time division!". Empty callbacks are skipped.
    virtual void GenerateNotes(std::span<const std::uint8_t> source, Difficulty difficulty,
                               const ProgressCallback& OnProgress, const CompleteCallback& OnComplete,
                               const ErrorCallback& OnError);
};

} // namespace Zorvane::Data
