/*
 * Turns timed input (a MIDI track, content notes or plain times) into game notes, groups
 * classified notes into combos, and writes notes back out as a MIDI file. Track and content times
 * pass through KeepPlayableTimes, while plain times are sorted and thinned by RemoveTimeDelta;
 * each path then ends in UpdateNoteType. GetComboData needs that classification first, because it
 * finds runs purely from the start, middle and end types. In the other direction ConvertToFileMidi
 * builds a file through ConvertToMidiFile and ConvertToMidiTrack, then saves it. The functions
 * keep no state between calls.
 */
#include "music/MidiUtils.h"

#include "data/FileExtend.h"
#include "music/MidiHelper.h"
#include "music/midora/MidiFileWriter.h"
#include "music/midora/StreamExtensions.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_set>
#include <utility>

namespace
{

// Types come in threes per class k: 3k starts a run, 3k + 1 is inside it, 3k + 2 ends it. This
// mask therefore has bits 0, 3, 6, 9 and 12 set.
constexpr std::uint32_t StartTypeMask = 0x1249;
// Bits 2, 5, 8, 11 and 14, the last type of each of the five classes.
constexpr std::uint32_t EndTypeMask = 0x4924;
constexpr double MaxDeltaTicks = Midora::StreamExtensions::MaxMidiMultiByte;

bool InMask(NoteType type, std::uint32_t mask)
{
    // START is -1 and a negative shift count is undefined, so the range is tested before the
    // shift. START is thus in neither mask.
    const auto value = static_cast<std::int32_t>(type);
    return value >= 0 && value < 32 && ((mask >> value) & 1u) != 0;
}

// The three types of a class share one quotient: 3, 4 and 5 all give 1.
int ClassOf(NoteType type)
{
    // Truncation toward zero makes START (-1) count as class 0.
    return static_cast<std::int32_t>(type) / 3;
}

// The class of a gap of r units, r already rounded.
int ClassOfUnits(float r)
{
    // The bounds double from class to class and belong to the lower class, so 4 units give class 2
    // and 5 units give class 3.
    if (r <= 1.0f)
    {
        return 0;
    }
    if (r <= 2.0f)
    {
        return 1;
    }
    if (r <= 4.0f)
    {
        return 2;
    }
    if (r <= 8.0f)
    {
        return 3;
    }
    return 4;
}

// The two filters shared by every source of notes: the start of play and the
// minimum gap to the last kept note.
template <typename Times> std::vector<NoteData> KeepPlayableTimes(const Times& times)
{
    const float begin = MidiHelper::GameBeginTime();
    const float skip = MidiHelper::DeltaTimeSkip();
    std::vector<NoteData> notes;
    // Starting from 0 makes the first kept note's gap its own time, and holds that note to the
    // minimum gap as well.
    float last = 0.0f;
    for (const float t : times)
    {
        // With a begin of 1.0 and a skip of 0.1, the times 0.5, 1.0, 1.05 and 1.2 keep 1.0 and
        // 1.2, with gaps 1.0 and 0.2. A NaN fails the first comparison and is dropped.
        if (t >= begin && t - last >= skip)
        {
            NoteData note;
            note.index = static_cast<int>(notes.size());
            note.atTime = t;
            note.deltaTime = t - last;
            notes.push_back(note);
            // Moves only when a note is kept, so a dropped note does not push back the ones after
            // it.
            last = t;
        }
    }
    return notes;
}

} // namespace

std::vector<NoteData>& MidiUtils::UpdateNoteType(std::vector<NoteData>& list)
{
    // Taken once over the whole list before the loop, so that all notes are measured in the same
    // unit.
    const float minDelta = GetMinDeltaTime(list);
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        // Classifying a note may also change the one before it, so the pass must run front to
        // back. Types left from an earlier pass do no harm: each note is overwritten before it
        // serves as predecessor.
        UpdateNoteTypeByMinDurationX1(list[i], i == 0 ? nullptr : &list[i - 1], minDelta);
    }
    return list;
}

void MidiUtils::UpdateNoteTypeByMinDurationX1(NoteData& curr, NoteData* pre, float currMinDur)
{
    const float reference = MidiHelper::MinDeltaTimeX1();
    const float x1 = reference > 0.0f && reference <= 0.5f ? reference : 0.27f;
    // Halving keeps a slow song out of the smallest class: with x1 0.27 and a minimum gap of 0.4
    // the unit is 0.2, so that gap counts 2 units and gives class 1. A minimum gap of 0.25 stays
    // the unit and gives class 0.
    UpdateNoteTypeByDurationScale(curr, pre, x1 < currMinDur ? currMinDur / 2.0f : currMinDur);
}

void MidiUtils::UpdateNoteTypeByDurationScale(NoteData& curr, NoteData* pre, float minDuration)
{
    if (pre == nullptr)
    {
        curr.noteType = NoteType::START;
        return;
    }
    // Two notes at one time make the unit 0; such gaps count as the smallest class.
    const int k = minDuration > 0.0f ? ClassOfUnits(std::nearbyint(curr.deltaTime / minDuration)) : 0;
    // Provisionally a start. A gap of 0.75 with a unit of 0.25 is 3 units, class 2, so type 6;
    // after another note of class 2 it becomes 7 below.
    curr.noteType = static_cast<NoteType>(3 * k);
    if (k == ClassOf(pre->noteType))
    {
        curr.noteType = static_cast<NoteType>(3 * k + 1);
    }
    else if (pre->noteType != NoteType::START)
    {
        // The class has changed, so the predecessor's run is over: a middle 7 becomes the end 8. A
        // lone start 6 becomes 7, which GetComboData does not take as the start of a run.
        pre->noteType = static_cast<NoteType>(static_cast<std::int32_t>(pre->noteType) + 1);
    }
}

float MidiUtils::GetMinDeltaTime(const std::vector<NoteData>& list)
{
    if (list.empty())
    {
        return 0.0f;
    }
    // The first note has no predecessor, so its own time stands in as its gap. Times 1.0, 1.5 and
    // 1.75 give 0.25.
    float minDelta = list.front().atTime;
    for (std::size_t i = 1; i < list.size(); ++i)
    {
        minDelta = std::min(minDelta, list[i].atTime - list[i - 1].atTime);
    }
    return minDelta;
}

std::optional<std::vector<NoteComboData>> MidiUtils::GetComboData(const std::vector<NoteData>& list)
{
    if (list.empty())
    {
        // An empty list gives no value at all, while a list without a finished run gives an empty
        // vector.
        return std::nullopt;
    }
    // At most one run is open at a time. It reaches recorded only on an end type, so a run still
    // open after the last note is not returned.
    std::optional<NoteComboDataTemp> open;
    std::vector<NoteComboDataTemp> recorded;
    for (const NoteData& note : list)
    {
        try
        {
            if (InMask(note.noteType, StartTypeMask))
            {
                // A new start drops a run that never reached its end.
                open.emplace(note.noteType);
                open->noteIndexes.push_back(note.index);
            }
            else if (open && static_cast<std::int32_t>(note.noteType) ==
                                 static_cast<std::int32_t>(open->noteType) + 1)
            {
                // Inside a run only the middle type of its own class counts; a middle with no open
                // run is passed over.
                open->noteIndexes.push_back(note.index);
            }
            else if (open && InMask(note.noteType, EndTypeMask))
            {
                open->noteIndexes.push_back(note.index);
                recorded.push_back(std::move(*open));
                // The run's contents were moved away, so it must be closed here, or a following
                // middle note would be added to the emptied run.
                open.reset();
            }
        }
        catch (const std::exception& e)
        {
            // A failure costs only the note at hand; the loop goes on with the next one.
            Platform::Log::Error("GetComboData: " + NoteTypeName(note.noteType) + " " +
                                 std::to_string(note.index) + " " + e.what());
        }
    }

    std::vector<NoteComboData> groups;
    for (NoteComboDataTemp& run : recorded)
    {
        // A group is keyed by the middle type of its class, one above the start type stored with
        // the run.
        const auto groupType = static_cast<NoteType>(static_cast<std::int32_t>(run.noteType) + 1);
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const NoteComboData& g) { return g.noteType == groupType; });
        if (group == groups.end())
        {
            NoteComboData created(groupType);
            created.name = NoteTypeName(run.noteType);
            std::erase(created.name, 'S');
            groups.push_back(std::move(created));
            // push_back may move the vector's storage, which invalidates the iterator found above,
            // so it is taken anew.
            group = groups.end() - 1;
        }
        std::string joined;
        for (const int index : run.noteIndexes)
        {
            // Indexes 4, 5 and 6 become "4-5-6". The text has to be built before the indexes are
            // moved into the group below.
            joined += (joined.empty() ? "" : "-") + std::to_string(index);
        }
        group->comboDataStrings.push_back(std::move(joined));
        group->combos.push_back(std::move(run.noteIndexes));
    }
    // Groups were created in the order their classes first finished a run; inside a group the runs
    // stay in song order.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const NoteComboData& a, const NoteComboData& b) {
                         return static_cast<std::int32_t>(a.noteType) < static_cast<std::int32_t>(b.noteType);
                     });
    return groups;
}

std::vector<NoteData> MidiUtils::ConvertMidiTo(const Midora::MidiTrack& midi,
                                               const std::vector<int>& specialNotes)
{
    // Notes of one time form one game note, so only the distinct times matter;
    // the special keys would only reorder notes inside a time.
    (void)specialNotes;
    std::vector<NoteData> notes;
    try
    {
        // A track's times only grow, so a time met before is the one just
        // met; a time that goes back (a track out of order) brings in the
        // set of every time met so far.
        std::vector<float> times;
        times.reserve(midi.Messages().size());
        std::unordered_set<float> seen;
        bool ordered = true;
        for (const auto& message : midi.Messages())
        {
            if (message->Type() != Midora::EventType::NoteOn)
            {
                continue;
            }
            // The cast is unchecked and relies on the type test above.
            const auto& noteOn = static_cast<const Midora::Events::NoteOnEvent&>(*message);
            // A NoteOn of velocity 0 ends a note; counting it would add a note at every release.
            if (noteOn.IsRelease())
            {
                continue;
            }
            const float t = noteOn.atTime;
            if (ordered)
            {
                if (times.empty() || t > times.back())
                {
                    times.push_back(t);
                    continue;
                }
                if (t == times.back())
                {
                    continue;
                }
                // A time that goes back, or a NaN: from here on the set decides.
                ordered = false;
                seen.insert(times.begin(), times.end());
            }
            // After 1.0 and 2.0, a second 1.0 is found in the set and skipped, while a later 3.0
            // is added. Late times are appended where they are met, not sorted in.
            if (seen.insert(t).second)
            {
                times.push_back(t);
            }
        }
        notes = KeepPlayableTimes(times);
        UpdateNoteType(notes);
    }
    catch (const std::exception& e)
    {
        Platform::Log::Error(std::string("MidiToNoteData: ") + e.what());
    }
    // After a caught exception this holds whatever was finished: nothing if the times could not be
    // gathered.
    return notes;
}

std::vector<NoteData> MidiUtils::ConvertNotesTo(const std::vector<Zorvane::Data::NoteData>& data)
{
    std::vector<float> times;
    times.reserve(data.size());
    for (const auto& note : data)
    {
        times.push_back(note.timeAppear);
    }
    // The times are neither sorted nor made distinct here, so the filter measures each one against
    // the last kept note in list order.
    std::vector<NoteData> notes = KeepPlayableTimes(times);
    UpdateNoteType(notes);
    return notes;
}

std::vector<NoteData> MidiUtils::RemoveTimeDelta(std::vector<NoteData> data, float skipMinDelta)
{
    // The list was taken by value, so the caller's order is untouched. Stability lets the earlier
    // entry win among notes of one time when the gap is positive.
    std::stable_sort(data.begin(), data.end(),
                     [](const NoteData& a, const NoteData& b) { return a.atTime < b.atTime; });
    std::vector<NoteData> kept;
    for (const NoteData& note : data)
    {
        // The first note is kept whatever its time, unlike in KeepPlayableTimes.
        if (kept.empty() || note.atTime - kept.back().atTime >= skipMinDelta)
        {
            kept.push_back(note);
        }
    }
    return kept;
}

std::vector<NoteData> MidiUtils::TimeToNoteDatas(const std::vector<float>& data, float skipMinDelta)
{
    std::vector<NoteData> notes;
    notes.reserve(data.size());
    for (const float t : data)
    {
        NoteData note;
        note.atTime = t;
        notes.push_back(note);
    }
    notes = RemoveTimeDelta(std::move(notes), skipMinDelta);
    UpdateNoteType(notes);
    return notes;
}

float MidiUtils::TicksToSeconds(std::int64_t ticks, float bpm, int ticksPerQn, int grid)
{
    (void)grid;
    // 480 ticks at 120 bpm with 480 ticks per quarter note give 60 / 120 x 480 / 480 = 0.5
    // seconds. Both bpm and ticksPerQn must be nonzero.
    return 60.0f / bpm * static_cast<float>(ticks) / static_cast<float>(ticksPerQn);
}

Midora::MidiTrack MidiUtils::ConvertToMidiTrack(const std::vector<NoteData>& data, std::uint16_t _ticksPerQn,
                                                std::uint32_t _microsPerQn)
{
    Midora::MidiTrack::MessageList messages;
    messages.reserve(data.size());
    std::int64_t previousTick = 0;
    for (const NoteData& note : data)
    {
        // Rounding each absolute tick keeps the error of every note under half
        // a tick; summing truncated gaps would drift late into a long song.
        double exact = static_cast<double>(note.atTime) * 1000000.0 / _microsPerQn * _ticksPerQn;
        // Written as a negated comparison so that a NaN is caught too. Such a note, like one that
        // goes back in time, lands on the previous tick with delta 0.
        if (!(exact >= static_cast<double>(previousTick)))
        {
            exact = static_cast<double>(previousTick);
        }
        // Bounds the delta to what the file's variable-length number can hold, and turns an
        // infinite value into a finite one before llround.
        exact = std::min(exact, static_cast<double>(previousTick) + MaxDeltaTicks);
        // At 500000 microseconds and 480 ticks per quarter note, the times 0.33, 0.66 and 0.99
        // fall on 316.8, 633.6 and 950.4, so the ticks are 317, 634 and 950 and the deltas 317,
        // 317 and 316.
        const std::int64_t tick = std::llround(exact);
        // Velocity 1 matters: a NoteOn of velocity 0 counts as a release, and ConvertMidiTo would
        // skip it when reading the song back.
        messages.push_back(std::make_unique<Midora::Events::NoteOnEvent>(
            static_cast<std::uint32_t>(tick - previousTick), std::uint8_t{0},
            static_cast<std::uint8_t>(note.noteKey), 1));
        previousTick = tick;
    }
    return Midora::MidiTrack(std::move(messages), previousTick, "Track_of_Quorix");
}

Midora::MidiFile MidiUtils::ConvertToMidiFile(const std::vector<NoteData>& data, std::uint16_t _ticksPerQn,
                                              std::uint32_t _microsPerQn)
{
    Midora::MidiTrack::MessageList conductor;
    // The tempo must be the same value the note track is computed with, or the ticks would stand
    // for other times.
    conductor.push_back(std::make_unique<Midora::Events::TempoEvent>(0, _microsPerQn));
    conductor.push_back(std::make_unique<Midora::Events::TimeSignature>(0, 0, 0, 1, 1));
    std::vector<Midora::MidiTrack> tracks;
    tracks.emplace_back(std::move(conductor), 0, "Created_by_Quorix");
    tracks.push_back(ConvertToMidiTrack(data, _ticksPerQn, _microsPerQn));
    // The header says format 0 although it lists two tracks; the reader accepts it.
    return Midora::MidiFile(Midora::MidiFormat::Single, std::move(tracks), _ticksPerQn);
}

void MidiUtils::ConvertToFileMidi(const std::vector<NoteData>& data, const std::string& fileName,
                                  const std::function<void(std::string, FileStatus)>& result,
                                  std::uint16_t _ticksPerQn, std::uint32_t _microsPerQn)
{
    const std::string path = FileExtend::FileNameToPath(fileName);
    bool done = false;
    if (!path.empty())
    {
        try
        {
            Midora::MemoryStream stream;
            std::string failure;
            if (Midora::MidiFileWriter::WriteSMF(ConvertToMidiFile(data, _ticksPerQn, _microsPerQn), stream,
                                                 {}, &failure))
            {
                // The callback writes to a local that is read right after this block, so only an
                // answer given before Save returns can count as success.
                FileExtend::Save([&](FileStatus status) { done = status == FileStatus::Success; }, path,
                                 stream.Bytes());
            }
            else
            {
                Platform::Log::Error("Create file " + fileName + ": " + failure);
            }
        }
        catch (const std::exception& e)
        {
            Platform::Log::Error("Create file " + fileName + ": " + e.what());
        }
    }
    Platform::Log::Info("Create file " + fileName + " success " + (done ? "True" : "False") + "\n" + path);
    // Called outside the try block, so an exception thrown by the caller's function is not taken
    // for a failed save. An empty path also arrives here, as Fail.
    if (result)
    {
        result(done ? path : std::string(), done ? FileStatus::Success : FileStatus::Fail);
    }
}
