#pragma once
// The note conversions of the game: MIDI tracks and content notes to game
// notes with their two filters, the type rule that gives every note its combo
// class, the grouping of classified notes into combos, and the MIDI file that
// stores a player's own song.
//
// The filters (ConvertMidiTo, ConvertNotesTo): a note earlier than
// MidiHelper::GameBeginTime is dropped, and so is a note less than
// MidiHelper::DeltaTimeSkip after the last kept one. A kept note becomes
// {index = its place among the kept, atTime, deltaTime = the gap to the last
// kept note (its own time for the first)}.
//
// The type rule (UpdateNoteType), with m the song's minimum gap and x1 =
// MidiHelper::MinDeltaTimeX1 when it lies in (0, 0.5], else 0.27: the unit is
// m / 2 when x1 < m, else m. A note's class k comes from r = deltaTime / unit
// rounded half to even: r <= 1 gives X1, 2 X2, 3-4 X4, 5-8 X8, 9 and more X16
// (and X1 when the unit is not positive, as when two notes share a time). The
// first note is START; a note whose class equals its predecessor's becomes the
// class's middle type, otherwise its start type, and the predecessor moves one
// place on (start to middle, middle to end) unless it is START.
#include "data/FileStatus.h"
#include "music/NoteData.h"
#include "music/midora/MidiFile.h"
#include "music/zorvane/NoteData.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class MidiUtils
{
public:
    // Classifies every note in place and returns the same list.
    static std::vector<NoteData>& UpdateNoteType(std::vector<NoteData>& list);
    // Classifies curr against pre (null for the first note) with the song's minimum gap.
    static void UpdateNoteTypeByMinDurationX1(NoteData& curr, NoteData* pre, float currMinDur);
    // The same rule with minDuration as the unit.
    static void UpdateNoteTypeByDurationScale(NoteData& curr, NoteData* pre, float minDuration);
    // The smallest of the first note's time and every later gap; 0 for an empty list.
    static float GetMinDeltaTime(const std::vector<NoteData>& list);
    // The runs of each class, sorted by class; none for an empty list.
    static std::optional<std::vector<NoteComboData>> GetComboData(const std::vector<NoteData>& list);

    // The timed NoteOn events of a track, one note per distinct time, filtered
    // and classified. NoteOns of velocity 0 end notes and make none.
    // Notes whose key is in specialNotes lead their time's group; only the times are kept.
    static std::vector<NoteData> ConvertMidiTo(const Midora::MidiTrack& midi,
                                               const std::vector<int>& specialNotes);
    // Content notes in their list order, filtered and classified like ConvertMidiTo.
    static std::vector<NoteData> ConvertNotesTo(const std::vector<Zorvane::Data::NoteData>& data);
    // Sorts by time (stable) and keeps each note at least skipMinDelta after the
    // last kept one; index and deltaTime stay as they were.
    static std::vector<NoteData> RemoveTimeDelta(std::vector<NoteData> data, float skipMinDelta);
    // One note per time, thinned by RemoveTimeDelta and classified.
    static std::vector<NoteData> TimeToNoteDatas(const std::vector<float>& data, float skipMinDelta);

    // 60 / bpm x ticks / ticksPerQn; grid takes no part.
    static float TicksToSeconds(std::int64_t ticks, float bpm, int ticksPerQn, int grid);

    // The note track of a created file: one NoteOn per note (channel 0, key =
    // the low 8 bits of noteKey, velocity 1). Each note's tick is its time
    // rounded to the nearest tick, and its delta the difference to the previous
    // note's tick, so times never drift however long the song.
    static Midora::MidiTrack ConvertToMidiTrack(const std::vector<NoteData>& data, std::uint16_t _ticksPerQn,
                                                std::uint32_t _microsPerQn);
    // The created file: format 0 with a conductor track (tempo, then a time
    // signature 0/0 with 1 clock per tick and 1 thirty-second note per 24
    // clocks) and the note track.
    static Midora::MidiFile ConvertToMidiFile(const std::vector<NoteData>& data, std::uint16_t _ticksPerQn,
                                              std::uint32_t _microsPerQn);
    // Stores the created file as fileName in the persistent data folder,
    // replacing any earlier file whole (it is written atomically), and answers
    // result(path, Success) or, on any failure, result("", Fail), once. Logs
    // "Create file " + fileName + " success True" (or False) + "\n" + path.
    static void ConvertToFileMidi(const std::vector<NoteData>& data, const std::string& fileName,
                                  const std::function<void(std::string, FileStatus)>& result,
                                  std::uint16_t _ticksPerQn, std::uint32_t _microsPerQn);
};
