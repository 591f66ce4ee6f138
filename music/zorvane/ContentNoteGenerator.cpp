/*
 * Turns MIDI content into a time-ordered list of game notes for one difficulty. The merged track
 * is walked once: each NoteOff is paired with the latest open NoteOn of its key, the key's range
 * gives the difficulty, and key % 12 gives a string, a slash mark or a shake. Slash and shake act
 * on notes already in the list, so the order of the NoteOffs matters. One tempo serves the whole
 * song. Only empty input reaches the error callback; parse errors leave as exceptions.
 */
#include "music/zorvane/ContentNoteGenerator.h"

#include "music/zorvane/BinaryContentFile.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Zorvane::Data
{

using namespace Synth::BinaryContent;
using BinaryContentHelper::MidiChannelEvent;
using BinaryContentHelper::MidiMetaEvent;

namespace
{

// Notes closer than this are at the same time.
constexpr float SameTime = 0.01f;
// Notes held longer than this many ticks are long notes.
constexpr std::int64_t LongNoteTicks = 86;

bool AtSameTime(const NoteData& note, float time)
{
    return std::fabs(note.timeAppear - time) < SameTime;
}

// Looks at the last two notes of the list only, so their NoteOffs must come before the slash's.
// Held notes and notes on string 1 keep their type.
void MarkSlash(std::vector<NoteData>& notes, float time)
{
    const std::size_t first = notes.size() > 2 ? notes.size() - 2 : 0;
    for (std::size_t i = first; i < notes.size(); ++i)
    {
        NoteData& note = notes[i];
        if (note.duration <= 0.0f && note.stringIndex != 1 && AtSameTime(note, time))
        {
            note.type = NoteDataType::Slash;
        }
    }
}

// Removes the notes at the shake's time from the end of the list, stopping
// after two notes that stay; the first note of the list is never touched.
void RemoveForShake(std::vector<NoteData>& notes, float time)
{
    int kept = 0;
    // Runs from the last index down to 1, so erasing moves only notes already visited.
    for (std::size_t i = notes.size(); i-- > 1;)
    {
        if (AtSameTime(notes[i], time))
        {
            notes.erase(notes.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else if (++kept >= 2)
        {
            break;
        }
    }
}

} // namespace

// Both limits belong to the range and the first match wins; its index is the Difficulty value. A
// key outside every range counts as Easy.
Difficulty ContentNoteGenerator::GetSuitableDifficulty(int note)
{
    for (std::size_t i = 0; i < lowestNotes.size(); ++i)
    {
        if (lowestNotes[i] <= note && note <= highestNotes[i])
        {
            return static_cast<Difficulty>(i);
        }
    }
    return Difficulty::Easy;
}

void ContentNoteGenerator::GenerateNotes(std::span<const std::uint8_t> source, Difficulty difficulty,
                                         const ProgressCallback& OnProgress,
                                         const CompleteCallback& OnComplete, const ErrorCallback& OnError)
{
    if (source.empty())
    {
        Platform::Log::Warning("Trying to parse note data from empty MIDI content, stopping progress...");
        if (OnError)
        {
            OnError("MIDI file is empty");
        }
        return;
    }

    BinaryContentFile file(source);
    // Tracks are searched in order, so front() is the first tempo of the earliest track that has
    // one; without any, MPQN stays 500000.
    const auto tempos = file.getAllMidiEventsofType(MidiChannelEvent::None, MidiMetaEvent::Tempo, true);
    if (!tempos.empty())
    {
        file.MicroSecondsPerQuarterNote(std::get<std::uint32_t>(tempos.front().Parameters[0]));
    }
    if (file.MidiHeader().deltaTicksPerQuarterNote == 0)
    {
        throw std::runtime_error("Invalid time division!");
    }
    // With 500000 microseconds and 480 ticks this is 0.5 / 480, about 0.00104 seconds.
    const float secondsPerTick = (static_cast<float>(file.MPQN) / 1000000.0f) /
                                 static_cast<float>(file.MidiHeader().deltaTicksPerQuarterNote);

    std::vector<NoteData> notes;
    const auto& combined = file.CombinedTrack();
    if (combined)
    {
        // One last-in first-out stack of open NoteOns per key, over all
        // channels and tracks.
        std::array<std::vector<const BinaryContentEvent*>, 256> open{};
        for (const BinaryContentEvent& event : combined->midiEvents)
        {
            if (!event.isChannelEvent())
            {
                continue;
            }
            auto& stack = open[event.parameter1];
            if (event.midiChannelEvent == MidiChannelEvent::Note_On)
            {
                stack.push_back(&event);
                continue;
            }
            if (event.midiChannelEvent != MidiChannelEvent::Note_Off || stack.empty())
            {
                continue;
            }
            // Stays valid after the pop, which removes just the pointer; the event belongs to the
            // combined track.
            const BinaryContentEvent& on = *stack.back();
            stack.pop_back();

            const int key = event.parameter1;
            const float time = secondsPerTick * static_cast<float>(on.deltaTimeFromStart);
            const std::int64_t held = static_cast<std::int64_t>(event.deltaTimeFromStart) -
                                      static_cast<std::int64_t>(on.deltaTimeFromStart);
            // At 0.00104 seconds per tick, 86 ticks held give 0 and 87 give about 0.09 seconds.
            const float duration = held > LongNoteTicks ? secondsPerTick * static_cast<float>(held) : 0.0f;
            // Tested after the pop, so the stacks stay paired for keys of other difficulties too.
            if (GetSuitableDifficulty(key) != difficulty)
            {
                continue;
            }

            // Example: keys 60 to 62 are notes on strings 0 to 2, 63 marks a slash, 64 adds a
            // shake, and 65 to 71 give nothing.
            const int pitchClass = key % 12;
            if (pitchClass <= 2)
            {
                NoteData note;
                note.timeAppear = time;
                note.nodeID = key;
                note.duration = duration;
                note.stringIndex = pitchClass;
                note.noteOrder = static_cast<int>(notes.size());
                note.type = duration > 0.0f ? NoteDataType::Multi : NoteDataType::Single;
                notes.push_back(note);
            }
            else if (pitchClass == 3)
            {
                MarkSlash(notes, time);
            }
            else if (pitchClass == 4)
            {
                // Must come before the shake is added, or the shake could remove itself.
                RemoveForShake(notes, time);
                NoteData note;
                note.timeAppear = time;
                note.nodeID = key;
                note.duration = duration;
                note.stringIndex = 1;
                note.noteOrder = static_cast<int>(notes.size());
                note.type = NoteDataType::Shake;
                notes.push_back(note);
            }
        }
    }

    // The notes arrive in NoteOff order; note loading's gap filter needs them
    // in time order, or a long note closed late would be dropped.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const NoteData& a, const NoteData& b) { return a.timeAppear < b.timeAppear; });
    if (OnProgress)
    {
        OnProgress(1.0f, notes);
    }
    // Also called with an empty list when no note matched the difficulty.
    if (OnComplete)
    {
        OnComplete(notes);
    }
}

} // namespace Zorvane::Data
