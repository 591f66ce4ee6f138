/*
 * Pins down how note times become classified notes, combo groups and MIDI files, and how those
 * files read back. Helpers build note lists with matching gaps, or a track whose events already
 * carry seconds, so that cases can be small tables of times. The type rule derives a unit from the
 * smallest gap, and the combo walk then reads the resulting types. The conversion tests go from
 * tracks, content notes or bare times to filtered notes; the created-file tests go the other way,
 * through the writer and back. One test alters the filters through a scene object, and another
 * sets the process-wide data folder and resets it at its end.
 */
#include "music/MidiHelper.h"
#include "music/MidiUtils.h"
#include "music/midora/MidiFileReader.h"
#include "music/midora/MidiFileWriter.h"
#include "platform/io/DataFolder.h"
#include "platform/io/FileSystem.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MidiBytes.h"
#include "tests/support/TempFolder.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <utility>
#include <vector>

using namespace Midora;
using namespace Midora::Events;

namespace
{

// Notes at these times, each with its gap to the previous one as deltaTime.
std::vector<NoteData> NotesAt(const std::vector<float>& times)
{
    // The first gap is measured from 0, so {3.0, 3.5} gives deltaTime 3.0 and 0.5. That first gap
    // also counts towards the minimum used by the type rule.
    std::vector<NoteData> notes;
    float last = 0.0f;
    for (const float t : times)
    {
        NoteData note;
        // Taken before the push, so the index equals the note's position. Combo runs are reported
        // by this index.
        note.index = static_cast<int>(notes.size());
        note.atTime = t;
        note.deltaTime = t - last;
        notes.push_back(note);
        last = t;
    }
    return notes;
}

std::vector<NoteType> Types(const std::vector<NoteData>& notes)
{
    std::vector<NoteType> types;
    for (const NoteData& n : notes)
    {
        types.push_back(n.noteType);
    }
    return types;
}

// Times are copied unchanged and compared exactly, so the expected lists have to hold the very
// same floats, not near values.
std::vector<float> Times(const std::vector<NoteData>& notes)
{
    std::vector<float> times;
    for (const NoteData& n : notes)
    {
        times.push_back(n.atTime);
    }
    return times;
}

// A track of NoteOns already timed at these seconds.
MidiTrack TimedNoteOns(const std::vector<float>& times)
{
    // atTime is filled in by hand because no reader runs over this list to turn ticks into
    // seconds. The events differ in nothing but their time.
    MidiTrack::MessageList list;
    for (const float t : times)
    {
        auto noteOn = std::make_unique<NoteOnEvent>(0, 0, 60, 90);
        noteOn->atTime = t;
        list.push_back(std::move(noteOn));
    }
    return MidiTrack(std::move(list), 0, "");
}

} // namespace

// The gap divided by the unit is rounded and picks the class: 1 gives X1, 2 gives X2, and so on
// for 4, 8 and 16. The first note is START whatever its gap. A later note can rewrite the one
// before it: when the class changes, the last middle of a run becomes its end, and a lone start
// becomes a middle.
TEST(MidiUtilsTypeRule, ClassifiesByGap)
{
    using enum NoteType;
    // In the first row the gaps are 3.0, 0.5, 0.5 and 1.0. The minimum of 0.5 is above 0.3, so the
    // unit is 0.25 and the later gaps are 2, 2 and 4 units. The second X2 note is a middle until
    // the X4 note arrives and turns it into X2E.
    struct Case
    {
        const char* name;
        std::vector<float> times;
        std::vector<NoteType> types;
    };
    // MinDeltaTimeX1 is 0.3: a minimum gap above it halves the unit.
    const std::vector<Case> cases = {
        {"runs of two classes (unit 0.25)", {3.0f, 3.5f, 4.0f, 5.0f}, {START, X2S, X2E, X4S}},
        {"second note of class 0 is a middle at once (unit 0.2)", {0.2f, 0.4f, 0.6f}, {START, X1, X1}},
        // 2.5 units round to 2 (X2, not X4) and 4.5 units to 4 (X4, not X8).
        {"halves round to even (unit 0.25)", {0.25f, 0.5f, 1.125f, 2.25f}, {START, X1E, X2, X4S}},
        {"1.5 units round to 2 (unit 0.25)", {0.25f, 0.5f, 0.875f}, {START, X1E, X2S}},
        {"every class (unit 0.25)",
         {0.25f, 0.5f, 1.0f, 1.5f, 2.5f, 3.5f, 5.5f, 7.5f, 11.5f, 15.5f, 16.0f},
         {START, X1E, X2S, X2E, X4S, X4E, X8S, X8E, X16S, X16E, X2S}},
        {"a single note that changes class ends as a middle",
         {0.25f, 0.5f, 1.5f, 1.75f},
         {START, X1E, X4, X1S}},
        {"one note", {4.0f}, {START}},
        {"two notes at one time guard the zero unit", {3.0f, 3.0f, 3.0f}, {START, X1, X1}},
    };
    for (const Case& c : cases)
    {
        std::vector<NoteData> notes = NotesAt(c.times);
        // The notes are typed in place and the same vector is returned, which lets the call be
        // nested inside another.
        EXPECT_EQ(&MidiUtils::UpdateNoteType(notes), &notes);
        EXPECT_EQ(Types(notes), c.types) << c.name;
    }

    // Gaps all 0 as deltaTime, times apart: every gap rounds to class 0.
    std::vector<NoteData> zeros = NotesAt({1.0f, 2.0f, 3.0f});
    // Clearing deltaTime while atTime still moves shows that the rule reads the stored gap. Taken
    // from the times, the 1 s gaps would be 2 units of 0.5 and give X2.
    for (NoteData& n : zeros)
    {
        n.deltaTime = 0.0f;
    }
    EXPECT_EQ(Types(MidiUtils::UpdateNoteType(zeros)), (std::vector<NoteType>{START, X1, X1}));
}

TEST(MidiUtilsTypeRule, MinimumGap)
{
    // An empty list has a minimum of 0. The first note's own gap counts too: {0.1, 3.5} has the
    // gaps 0.1 and 3.4, so the result is 0.1.
    EXPECT_EQ(MidiUtils::GetMinDeltaTime({}), 0.0f);
    EXPECT_FLOAT_EQ(MidiUtils::GetMinDeltaTime(NotesAt({3.0f, 3.5f, 4.0f, 5.0f})), 0.5f);
    EXPECT_FLOAT_EQ(MidiUtils::GetMinDeltaTime(NotesAt({0.1f, 3.5f})), 0.1f);

    // The unit given directly.
    NoteData pre;
    NoteData curr;
    curr.deltaTime = 1.0f;
    // 1.0 / 0.25 is 4 units, so the note opens an X4 run. The previous note is passed along
    // because a change of class may rewrite its type; a START is left as it is.
    MidiUtils::UpdateNoteTypeByDurationScale(curr, &pre, 0.25f);
    EXPECT_EQ(curr.noteType, NoteType::X4S);
    EXPECT_EQ(pre.noteType, NoteType::START);
}

TEST(MidiUtilsCombos, GroupsRunsByClass)
{
    // These notes are typed START, X2S, X2E, X4S. The last one opens an X4 run that nothing ends,
    // so there is no X4 group.
    std::vector<NoteData> song = NotesAt({3.0f, 3.5f, 4.0f, 5.0f});
    MidiUtils::UpdateNoteType(song);
    const auto groups = MidiUtils::GetComboData(song);
    ASSERT_TRUE(groups.has_value());
    ASSERT_EQ(groups->size(), 1u);
    EXPECT_EQ((*groups)[0].name, "X2");
    EXPECT_EQ((*groups)[0].noteType, NoteType::X2);
    EXPECT_EQ((*groups)[0].combos, (std::vector<std::vector<int>>{{1, 2}}));
    EXPECT_EQ((*groups)[0].comboDataStrings, (std::vector<std::string>{"1-2"}));

    // No notes at all give an empty optional, while notes without a closed run give a present but
    // empty list. The two must stay distinct.
    EXPECT_FALSE(MidiUtils::GetComboData({}).has_value());
    const auto single = MidiUtils::GetComboData(NotesAt({1.0f}));
    ASSERT_TRUE(single.has_value());
    EXPECT_TRUE(single->empty());
}

TEST(MidiUtilsCombos, WalkRules)
{
    using enum NoteType;
    std::vector<NoteData> notes;
    // Index: type. A start drops the open run, a middle of another class is
    // ignored, an end closes any open run, later middles wait for a start.
    const std::vector<NoteType> types = {START, X4S, X4,  X1S, X1, X1E, X1,   X1E, X8S, X2, X8,
                                         X8E,   X4S, X4E, X2S, X2, X2E, X16S, X16, X8S, X4E};
    // Types are set by hand and UpdateNoteType is not called, so the walk is tested on its own.
    for (std::size_t i = 0; i < types.size(); ++i)
    {
        NoteData n;
        n.index = static_cast<int>(i);
        n.noteType = types[i];
        notes.push_back(n);
    }
    // The X4 run opened at 1 is dropped by the start at 3, and 6 and 7 fall between runs. The X2
    // middle at 9 is left out of the X8 run. The run opened at 19 is closed by an X4 end but still
    // counts as X8, the class of its start.
    const auto groups = MidiUtils::GetComboData(notes);
    ASSERT_TRUE(groups.has_value());
    std::vector<std::string> summary;
    for (const NoteComboData& g : *groups)
    {
        std::string line = g.name + ":";
        for (const std::string& run : g.comboDataStrings)
        {
            line += " " + run;
        }
        summary.push_back(line);
    }
    // Groups come in class order, not in the order their runs closed: X8 closes its first run at
    // 11, before X4 at 13 and X2 at 16. X16 is absent because its only run was cut off by the
    // start at 19.
    EXPECT_EQ(summary,
              (std::vector<std::string>{"X1: 3-4-5", "X2: 14-15-16", "X4: 12-13", "X8: 8-10-11 19-20"}));
}

TEST(MidiUtilsConversion, FiltersStartOfPlayAndMinimumGap)
{
    // 2.9 is before the start of play, 3.1 and 3.3 are 0.1 s after a kept note.
    const std::vector<NoteData> notes =
        MidiUtils::ConvertMidiTo(TimedNoteOns({2.9f, 3.0f, 3.1f, 3.2f, 3.3f}), {});
    // The gap is taken from the last kept note, not the last one seen: 3.1 is dropped, so 3.2 is
    // compared with 3.0 and passes.
    EXPECT_EQ(Times(notes), (std::vector<float>{3.0f, 3.2f}));
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_FLOAT_EQ(notes[0].deltaTime, 3.0f);
    EXPECT_FLOAT_EQ(notes[1].deltaTime, 0.2f);
    EXPECT_EQ(notes[1].index, 1);
    EXPECT_EQ(notes[1].noteKey, 0);
    EXPECT_EQ(notes[1].duration, 1.0f);
    EXPECT_EQ(notes[0].noteType, NoteType::START);

    // Notes at one time make one note.
    EXPECT_EQ(Times(MidiUtils::ConvertMidiTo(TimedNoteOns({4.0f, 4.0f, 4.0f, 5.0f, 4.0f}), {60})),
              (std::vector<float>{4.0f, 5.0f}));
    EXPECT_TRUE(MidiUtils::ConvertMidiTo(TimedNoteOns({}), {}).empty());
}

TEST(MidiUtilsConversion, OneNotePerTimeInTheOrderTimesFirstOccur)
{
    // With the scene's filters let wide open, only the grouping by time
    // decides: a time met again later, even after a later time, adds nothing.
    Platform::Engine engine(std::make_unique<Platform::HeadlessBackend>(1));
    // The conversion takes its limits from this component. The gap limit has to be negative for
    // the rows that go back in time: from 2.0 to 1.0 the gap is -1, which a limit of 0 would drop.
    auto* helper = engine.scene().CreateObject("MidiHelper").AddComponent<MidiHelper>();
    helper->gameBeginTime = 0.0f;
    helper->minDeltaTimeToSkip = -100.0f;
    engine.Load();
    // The kept times are not sorted: in the third row 2.5 is new and stays behind 3.0. In the last
    // row 0.0 and -0.0 compare equal and make one note.
    const std::vector<std::pair<std::vector<float>, std::vector<float>>> table = {
        {{1.0f, 1.0f, 2.0f, 2.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}},
        {{2.0f, 1.0f, 2.0f, 3.0f, 1.0f, 3.0f}, {2.0f, 1.0f, 3.0f}},
        {{1.0f, 2.0f, 3.0f, 2.5f, 4.0f, 1.0f, 4.0f}, {1.0f, 2.0f, 3.0f, 2.5f, 4.0f}},
        {{0.0f, -0.0f, 1.0f}, {0.0f, 1.0f}},
    };
    for (const auto& [times, kept] : table)
    {
        EXPECT_EQ(Times(MidiUtils::ConvertMidiTo(TimedNoteOns(times), {})), kept);
    }
}

TEST(MidiUtilsConversion, NoteOnsOfVelocityZeroAreNoNotes)
{
    // Releases written as NoteOns of velocity 0, each at its own time.
    MidiTrack::MessageList list;
    // Velocity 1 marks the border: it is already a note, while 0 is a release.
    for (const auto& [t, velocity] : std::vector<std::pair<float, std::uint8_t>>{
             {3.0f, 90}, {3.25f, 0}, {3.5f, 1}, {3.75f, 0}, {4.0f, 0}, {4.5f, 127}})
    {
        auto noteOn = std::make_unique<NoteOnEvent>(0, 0, 60, velocity);
        noteOn->atTime = t;
        list.push_back(std::move(noteOn));
    }
    const std::vector<NoteData> notes = MidiUtils::ConvertMidiTo(MidiTrack(std::move(list), 0, ""), {});
    EXPECT_EQ(Times(notes), (std::vector<float>{3.0f, 3.5f, 4.5f}));
    ASSERT_EQ(notes.size(), 3u);
    // A release does not serve as the previous note either: the gap is 4.5 - 3.5 = 1.0, not the
    // 0.5 since the release at 4.0.
    EXPECT_FLOAT_EQ(notes[2].deltaTime, 1.0f);
}

TEST(MidiUtilsConversion, SequencerWrittenFile)
{
    // As other tools write them: a port event at a nonzero delta before the
    // first note, and every note ended by a NoteOn of velocity 0.
    using namespace TestSupport::Midi;
    // At 500000 microseconds and 480 ticks per quarter, a second has 960 ticks. The first note is
    // at 2400 + 480 = 2880 ticks, or 3.0 s, so the delta of the port event must be counted
    // although it is no note. The others are at 3360 and 4080 ticks. The raw event {64, 0} has no
    // status byte and relies on running status.
    const Bytes bytes =
        Join({Header(1, 2, 480), Track({Tempo(0, 500000), EndOfTrack()}),
              Track({Meta(0, 0x03, {'P'}), Meta(2400, 0x21, {0}), NoteOn(480, 0, 60), NoteOn(240, 0, 60, 0),
                     NoteOn(240, 0, 64), Event(240, {64, 0}), Meta(0, 0x21, {0}), NoteOn(480, 0, 67),
                     NoteOn(480, 0, 67, 0), EndOfTrack()})});
    const MidiFile file = MidiFileReader::FromBytes(bytes);
    ASSERT_EQ(file.NoteTrack(), &file.Tracks()[1]);
    const std::vector<NoteData> notes = MidiUtils::ConvertMidiTo(*file.NoteTrack(), {});
    EXPECT_EQ(Times(notes), (std::vector<float>{3.0f, 3.5f, 4.25f}));
    EXPECT_EQ(file.NoteTrack()->TotalTicks(), 4560);

    // Durations are in seconds, from a note to its release: 240 / 960 = 0.25 for the first two and
    // 480 / 960 = 0.5 for the last.
    std::vector<double> durations;
    for (const auto& message : file.NoteTrack()->Messages())
    {
        if (message->Type() == EventType::NoteOn)
        {
            const auto& noteOn = static_cast<const NoteOnEvent&>(*message);
            // Releases stay in the message list as NoteOns, so they have to be skipped here.
            if (noteOn.Velocity() > 0)
            {
                durations.push_back(noteOn.Duration());
            }
        }
    }
    EXPECT_EQ(durations, (std::vector<double>{0.25, 0.25, 0.5}));
}

TEST(MidiUtilsConversion, ContentNotesPassTheSameFilters)
{
    std::vector<Zorvane::Data::NoteData> content;
    for (const float t : {1.0f, 3.0f, 3.05f, 3.5f, 3.4f, 4.0f})
    {
        Zorvane::Data::NoteData note;
        note.timeAppear = t;
        content.push_back(note);
    }
    // A note earlier than the last kept one fails the gap filter.
    const std::vector<NoteData> notes = MidiUtils::ConvertNotesTo(content);
    EXPECT_EQ(Times(notes), (std::vector<float>{3.0f, 3.5f, 4.0f}));
    // Gaps of 0.5 with a unit of 0.25 are 2 units. No other class follows, so the last note stays
    // a middle and does not become X2E.
    EXPECT_EQ(Types(notes), (std::vector<NoteType>{NoteType::START, NoteType::X2S, NoteType::X2}));
}

TEST(MidiUtilsConversion, RemoveTimeDeltaSortsAndThins)
{
    std::vector<NoteData> notes = NotesAt({1.3f, 1.0f, 1.1f});
    // A value that fits no gap, to show that sorting moves whole notes and recomputes nothing.
    notes[0].deltaTime = 7.0f;
    // Once sorted, 1.1 is only 0.1 after 1.0 and goes; 1.3 is then compared with 1.0 and stays.
    const std::vector<NoteData> kept = MidiUtils::RemoveTimeDelta(notes, 0.15f);
    EXPECT_EQ(Times(kept), (std::vector<float>{1.0f, 1.3f}));
    // Index and deltaTime stay as they were.
    EXPECT_EQ(kept[1].index, 0);
    EXPECT_EQ(kept[1].deltaTime, 7.0f);

    const std::vector<NoteData> timed = MidiUtils::TimeToNoteDatas({2.0f, 1.0f, 1.05f}, 0.1f);
    EXPECT_EQ(Times(timed), (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(timed[0].noteType, NoteType::START);
}

TEST(MidiUtilsCreatedFile, GoldenBytes)
{
    using namespace TestSupport::Midi;
    std::vector<NoteData> notes = NotesAt({3.0f, 3.5f});
    notes[0].noteKey = 13;
    // Only the low byte of the key reaches the file: 269 - 256 is 13, so both notes are written as
    // 0x0D.
    notes[1].noteKey = 13 + 256;
    MemoryStream out;
    ASSERT_TRUE(MidiFileWriter::WriteSMF(MidiUtils::ConvertToMidiFile(notes, 480, 500000), out));
    // In the second track, 96 40 is the variable-length delta 22 * 128 + 64 = 2880 ticks, or 3.0
    // s, and 83 60 is 3 * 128 + 96 = 480 ticks. The second note has no 0x90 because it uses
    // running status. The velocity is 1, since 0 would read back as a release.
    const Bytes expected = {
        0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x02, 0x01, 0xE0,
        0x4D, 0x54, 0x72, 0x6B, 0x00, 0x00, 0x00, 0x0F, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1,
        0x20, 0x00, 0xFF, 0x58, 0x04, 0x00, 0x00, 0x01, 0x01, 0x4D, 0x54, 0x72, 0x6B, 0x00,
        0x00, 0x00, 0x09, 0x96, 0x40, 0x90, 0x0D, 0x01, 0x83, 0x60, 0x0D, 0x01,
    };
    EXPECT_EQ(out.Bytes(), expected);
}

TEST(MidiUtilsCreatedFile, DeltaTimesFromRoundedTicks)
{
    struct Case
    {
        std::vector<float> times;
        std::vector<std::uint32_t> deltas;
    };
    // At 960 ticks per second, 0.7, 0.8 and 0.9 s round to ticks 672, 768 and 864, and the deltas
    // are their differences. In the last row the tick reached stays at 960 while 0.5 and -1.0
    // pass, so 1.5 s at tick 1440 gets 480.
    const std::vector<Case> cases = {
        {{0.125f, 0.25f, 0.375f}, {120, 120, 120}},
        // Truncating each single-precision gap would give 671, 96, 95.
        {{0.7f, 0.8f, 0.9f}, {672, 96, 96}},
        // Out of order or negative times never write a negative delta.
        {{1.0f, 0.5f, -1.0f, 1.5f}, {960, 0, 0, 480}},
    };
    for (const Case& c : cases)
    {
        const MidiTrack track = MidiUtils::ConvertToMidiTrack(NotesAt(c.times), 480, 500000);
        std::vector<std::uint32_t> deltas;
        for (const auto& m : track.Messages())
        {
            deltas.push_back(m->DeltaTime());
        }
        EXPECT_EQ(deltas, c.deltas);
    }
}

TEST(MidiUtilsCreatedFile, LongSongReadsBackWithoutDrift)
{
    // About three minutes of notes at uneven gaps.
    std::vector<float> times;
    // A step of 0.173 s is 166.08 ticks. Rounding each gap by itself would lose about 0.08 ticks
    // per note, some 80 ticks over the roughly 1040 notes.
    for (float t = 3.0f; t < 183.0f; t += 0.173f)
    {
        times.push_back(t);
    }
    const std::vector<NoteData> notes = NotesAt(times);
    MemoryStream out;
    ASSERT_TRUE(MidiFileWriter::WriteSMF(MidiUtils::ConvertToMidiFile(notes, 480, 500000), out));

    const MidiFile read = MidiFileReader::FromBytes(out.Bytes());
    ASSERT_NE(read.NoteTrack(), nullptr);
    const auto& messages = read.NoteTrack()->Messages();
    // One message per note is also what the cast to NoteOnEvent below rests on.
    ASSERT_EQ(messages.size(), notes.size());
    // One tick in seconds, about 1 ms. Rounding to the nearest tick costs half of that, and the
    // rest leaves room for float error.
    const double tick = 0.5 / 480.0;
    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        const float atTime = static_cast<const NoteOnEvent&>(*messages[i]).atTime;
        ASSERT_LE(std::abs(atTime - notes[i].atTime), tick) << "note " << i << " at " << notes[i].atTime;
    }
}

TEST(MidiUtilsCreatedFile, StoredInTheDataFolder)
{
    TestSupport::TempFolder folder;
    Platform::DataFolder::SetPath(folder.Path());
    TestSupport::LogCapture log;
    std::vector<NoteData> notes = NotesAt({3.0f, 3.5f});
    notes[0].noteKey = 13;
    notes[1].noteKey = 13;
    MemoryStream golden;
    // Written with the same arguments as the stored file, so the two must agree byte for byte.
    ASSERT_TRUE(MidiFileWriter::WriteSMF(MidiUtils::ConvertToMidiFile(notes, 480, 500000), golden));

    // A longer earlier file leaves none of its bytes behind.
    ASSERT_TRUE(Platform::WriteFileAtomically(folder.Path() / "own.mid", std::string(500, 'x')));
    struct Answer
    {
        std::string path;
        FileStatus status;
    };
    std::vector<Answer> answers;
    const auto result = [&](std::string path, FileStatus status)
    {
        answers.push_back({std::move(path), status});
    };
    MidiUtils::ConvertToFileMidi(notes, "own.mid", result, 480, 500000);
    // The answer is there as soon as the call returns; nothing has to be waited for.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, FileStatus::Success);
    EXPECT_EQ(answers[0].path, (folder.Path() / "own.mid").string());
    std::ifstream in(folder.Path() / "own.mid", std::ios::binary);
    const std::vector<std::uint8_t> stored((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, golden.Bytes());
    EXPECT_TRUE(
        log.Contains(Platform::LogLevel::Info, "Create file own.mid success True\n" + answers[0].path));

    // A name that would leave the folder, and a file no tempo can time, fail once.
    answers.clear();
    MidiUtils::ConvertToFileMidi(notes, "../own.mid", result, 480, 500000);
    MidiUtils::ConvertToFileMidi(notes, "zero.mid", result, 0, 500000);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].status, FileStatus::Fail);
    EXPECT_EQ(answers[0].path, "");
    EXPECT_EQ(answers[1].status, FileStatus::Fail);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Info, "Create file ../own.mid success False"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "zero.mid"));
    // The path is shared by the whole process, so it is cleared for the tests that run later.
    Platform::DataFolder::SetPath({});
}
