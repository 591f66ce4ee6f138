/*
 * Runs small MIDI files through ContentNoteGenerator and checks the time, lane, length and kind of
 * the game notes it produces. Generate collects what the generator's callbacks deliver into one
 * Outcome, and ExpectNotes compares that with expectations written in ticks. NotesTrack builds the
 * input from absolute on and off ticks, since the file format itself stores only the gaps between
 * events. Empty input is reported through the error callback, whereas unreadable content and a
 * zero time division leave the generator as exceptions.
 */
#include "ContentTestSupport.h"
#include "music/zorvane/ContentNoteGenerator.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace ContentTest;
using Zorvane::Data::ContentNoteGenerator;
using Zorvane::Data::Difficulty;
using Zorvane::Data::NoteData;
using Zorvane::Data::NoteDataType;

// 480 ticks per quarter note at the default 500000 microseconds: 960 ticks a second.
constexpr float Tick = 1.0f / 960.0f;

// An expected note in ticks, so that a case can be read against its input; ExpectNotes converts to
// seconds.
struct Note
{
    std::uint32_t tick;
    int key;
    // Zero for a short note, however long its key was held: the generator gives a duration to long
    // notes only.
    std::uint32_t heldTicks;
    int lane;
    NoteDataType type;
};

// Optionals tell a callback that never ran from one that delivered an empty list, which a file
// without tracks does.
struct Outcome
{
    std::optional<std::vector<NoteData>> notes;
    std::optional<std::vector<NoteData>> progress;
    std::optional<std::string> error;
};

// The callbacks write to a local by reference, so this relies on the generator calling them before
// GenerateNotes returns. Exceptions pass through to the caller.
Outcome Generate(const Bytes& bytes, Difficulty difficulty)
{
    Outcome outcome;
    ContentNoteGenerator generator;
    generator.GenerateNotes(
        bytes, difficulty,
        [&](float value, const std::vector<NoteData>& notes)
        {
            // Progress is reported only as complete, and its list is kept for comparison with the
            // final one.
            EXPECT_EQ(value, 1.0f);
            outcome.progress = notes;
        },
        [&](const std::vector<NoteData>& notes) { outcome.notes = notes; },
        [&](const std::string& text) { outcome.error = text; });
    return outcome;
}

// The tolerance of 0.00001 seconds is about a hundredth of a default tick (1/960 s), so an error
// of a single tick still fails.
void ExpectNotes(const std::vector<NoteData>& actual, const std::vector<Note>& expected, float tick = Tick)
{
    // This leaves only ExpectNotes, not the calling test, which continues after a size mismatch.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(actual[i].timeAppear, tick * static_cast<float>(expected[i].tick), 1e-5f);
        EXPECT_EQ(actual[i].nodeID, expected[i].key);
        EXPECT_NEAR(actual[i].duration, tick * static_cast<float>(expected[i].heldTicks), 1e-5f);
        EXPECT_EQ(actual[i].stringIndex, expected[i].lane);
        EXPECT_EQ(actual[i].type, expected[i].type);
        EXPECT_FALSE(actual[i].isSlash);
        EXPECT_FALSE(actual[i].isShake);
    }
}

// A track of notes given as (key, on tick, off tick), in the order of their
// events' ticks; events of one tick keep the order given.
Bytes NotesTrack(const std::vector<std::array<std::uint32_t, 3>>& notes)
{
    struct Timed
    {
        std::uint32_t tick;
        std::size_t order;
        Bytes event;
    };
    std::vector<Timed> events;
    for (const auto& [key, on, off] : notes)
    {
        events.push_back({on, events.size(), {0x90, static_cast<std::uint8_t>(key), 100}});
        events.push_back({off, events.size(), {0x80, static_cast<std::uint8_t>(key), 64}});
    }
    // Stability matters because many cases put several notes on one tick, and the order of their
    // events decides the order in which notes open and close.
    std::stable_sort(events.begin(), events.end(),
                     [](const Timed& a, const Timed& b) { return a.tick < b.tick; });
    Bytes track;
    std::uint32_t last = 0;
    for (const Timed& timed : events)
    {
        // Ticks are ascending after the sort, so the unsigned difference can't wrap. A note from
        // 960 to 1200 is written with the deltas 960 and 240.
        track = Join({track, Vlq(timed.tick - last), timed.event});
        last = timed.tick;
    }
    return Join({track, EndOfTrack()});
}

TEST(ContentNoteGenerator, SuitableDifficultyByKeyRange)
{
    // Keys 60 to 64, 84 to 88, 96 to 102 and 120 to 124 each select their own difficulty, and the
    // other keys tested fall back to Easy. The pairs 64/65, 88/89, 102/103 and 124/125 pin the
    // upper ends.
    const std::vector<std::pair<int, Difficulty>> cases{
        {48, Difficulty::Easy},       {59, Difficulty::Easy},       {60, Difficulty::SuperEasy},
        {64, Difficulty::SuperEasy},  {65, Difficulty::Easy},       {72, Difficulty::Easy},
        {84, Difficulty::Normal},     {88, Difficulty::Normal},     {89, Difficulty::Easy},
        {96, Difficulty::Advanced},   {102, Difficulty::Advanced},  {103, Difficulty::Easy},
        {120, Difficulty::SuperHard}, {124, Difficulty::SuperHard}, {125, Difficulty::Easy},
    };
    for (const auto& [key, difficulty] : cases)
    {
        EXPECT_EQ(ContentNoteGenerator::GetSuitableDifficulty(key), difficulty) << key;
    }
}

TEST(ContentNoteGenerator, NotesByDifficulty)
{
    using T = NoteDataType;
    struct Case
    {
        const char* name;
        std::vector<std::array<std::uint32_t, 3>> notes;
        Difficulty difficulty;
        std::vector<Note> expected;
    };
    // Keys of other difficulties are dropped first. Then key modulo 12 decides: 0 to 2 is the
    // lane, 3 turns earlier notes into slashes without adding a note, 4 adds a shake in lane 1,
    // and higher values are ignored; 86 gives 86 % 12 = 2. A note counts as long from somewhere
    // between 86 and 87 ticks, or 0.0896 and 0.0906 seconds. Slash and shake act when their own
    // key is released, so they see the notes closed by then, not those merely started.
    const std::vector<Case> cases{
        {"held 240 ticks is a long note",
         {{60, 960, 1200}},
         Difficulty::SuperEasy,
         {{960, 60, 240, 0, T::Multi}}},
        {"held 80 ticks is short", {{60, 960, 1040}}, Difficulty::SuperEasy, {{960, 60, 0, 0, T::Single}}},
        {"held 86 ticks is short", {{61, 960, 1046}}, Difficulty::SuperEasy, {{960, 61, 0, 1, T::Single}}},
        {"held 87 ticks is long", {{62, 960, 1047}}, Difficulty::SuperEasy, {{960, 62, 87, 2, T::Multi}}},
        {"other octaves are left out",
         {{60, 0, 10}, {74, 10, 20}, {86, 20, 30}, {98, 30, 40}, {122, 40, 50}},
         Difficulty::Normal,
         {{20, 86, 0, 2, T::Single}}},
        {"advanced and super hard lanes",
         {{97, 0, 10}, {120, 10, 500}},
         Difficulty::Advanced,
         {{0, 97, 0, 1, T::Single}}},
        {"super hard", {{97, 0, 10}, {120, 10, 500}}, Difficulty::SuperHard, {{10, 120, 490, 0, T::Multi}}},
        {"pitch classes above 4 do nothing",
         {{97, 0, 10}, {101, 10, 20}, {102, 20, 30}},
         Difficulty::Advanced,
         {{0, 97, 0, 1, T::Single}}},
        {"keys out of every range count as easy",
         {{48, 0, 10}, {61, 0, 10}},
         Difficulty::Easy,
         {{0, 48, 0, 0, T::Single}}},
        {"slash marks short side-lane notes at its time",
         {{60, 960, 970}, {62, 960, 971}, {63, 960, 972}},
         Difficulty::SuperEasy,
         {{960, 60, 0, 0, T::Slash}, {960, 62, 0, 2, T::Slash}}},
        {"slash leaves lane 1, long notes and other times",
         {{60, 0, 10}, {61, 960, 970}, {62, 960, 1200}, {63, 960, 1300}},
         Difficulty::SuperEasy,
         {{0, 60, 0, 0, T::Single}, {960, 61, 0, 1, T::Single}, {960, 62, 240, 2, T::Multi}}},
        {"slash reaches only the last two notes",
         {{60, 960, 970}, {61, 960, 971}, {62, 960, 972}, {63, 960, 973}},
         Difficulty::SuperEasy,
         {{960, 60, 0, 0, T::Single}, {960, 61, 0, 1, T::Single}, {960, 62, 0, 2, T::Slash}}},
        {"shake replaces the notes of its time but never the first",
         {{60, 960, 970}, {61, 960, 971}, {62, 960, 972}, {64, 960, 973}},
         Difficulty::SuperEasy,
         {{960, 60, 0, 0, T::Single}, {960, 64, 0, 1, T::Shake}}},
        // Closed in the order 60, 61, 62, 60, 61, 64: the walk removes the
        // last 61, keeps 60 and 62 and stops before the earlier 61.
        {"shake stops after two notes that stay",
         {{60, 0, 10},
          {61, 1920, 1930},
          {62, 1440, 1940},
          {60, 1440, 1950},
          {61, 1920, 1960},
          {64, 1920, 1970}},
         Difficulty::SuperEasy,
         {{0, 60, 0, 0, T::Single},
          {1440, 62, 500, 2, T::Multi},
          {1440, 60, 510, 0, T::Multi},
          {1920, 61, 0, 1, T::Single},
          {1920, 64, 0, 1, T::Shake}}},
        // The long note closes after the short one; the list is in time order.
        {"notes are sorted by time",
         {{60, 960, 1920}, {61, 1200, 1210}},
         Difficulty::SuperEasy,
         {{960, 60, 960, 0, T::Multi}, {1200, 61, 0, 1, T::Single}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Generate(MidiFile({NotesTrack(c.notes)}), c.difficulty);
        // Stops the case before the optional is dereferenced.
        ASSERT_TRUE(outcome.notes);
        EXPECT_FALSE(outcome.error);
        ExpectNotes(*outcome.notes, c.expected);
        ASSERT_TRUE(outcome.progress);
        EXPECT_EQ(outcome.progress->size(), outcome.notes->size());
    }
}

TEST(ContentNoteGenerator, PairsNoteOnsAndNoteOffs)
{
    using T = NoteDataType;
    struct Case
    {
        const char* name;
        std::vector<Bytes> tracks;
        std::vector<Note> expected;
        // The expected noteOrder of each note in the time-sorted result, counting from 0 in the
        // order the notes were closed.
        std::vector<int> noteOrder;
    };
    // In the first case the key opens at 960 and 1200 and is released at 1300 and 1400. The
    // release at 1300 ends the later note after 100 ticks and the one at 1400 ends the earlier
    // after 440, so the result sorted by time has the orders 1, 0.
    const std::vector<Case> cases{
        // The first NoteOff closes the later NoteOn.
        {"last in first out",
         {Join({NoteOn(960, 60), NoteOn(240, 60), NoteOff(100, 60), NoteOff(100, 60), EndOfTrack()})},
         {{960, 60, 440, 0, T::Multi}, {1200, 60, 100, 0, T::Multi}},
         {1, 0}},
        {"velocity 0 closes a note",
         {Join({NoteOn(960, 61), Event(240, {0x90, 61, 0}), EndOfTrack()})},
         {{960, 61, 240, 1, T::Multi}},
         {0}},
        {"a NoteOff with no open NoteOn is ignored",
         {Join({NoteOff(10, 60), NoteOn(950, 60), NoteOff(10, 60), NoteOff(10, 60), EndOfTrack()})},
         {{960, 60, 0, 0, T::Single}},
         {0}},
        {"any channel closes the key",
         {Join({Event(960, {0x91, 62, 100}), Event(10, {0x85, 62, 0}), EndOfTrack()})},
         {{960, 62, 0, 2, T::Single}},
         {0}},
        {"a note may close in another track",
         {Join({NoteOn(960, 60), EndOfTrack()}), Join({NoteOff(1200, 60), EndOfTrack()})},
         {{960, 60, 240, 0, T::Multi}},
         {0}},
        {"a file of one track",
         {Join({NoteOn(960, 62), NoteOff(100, 62)})},
         {{960, 62, 100, 2, T::Multi}},
         {0}},
        {"a file of no track", {}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Generate(MidiFile(c.tracks), Difficulty::SuperEasy);
        ASSERT_TRUE(outcome.notes);
        ExpectNotes(*outcome.notes, c.expected);
        // The second bound is needed because a size mismatch found by ExpectNotes does not end
        // this test.
        for (std::size_t i = 0; i < c.noteOrder.size() && i < outcome.notes->size(); ++i)
        {
            EXPECT_EQ(outcome.notes->at(i).noteOrder, c.noteOrder[i]);
        }
    }
}

TEST(ContentNoteGenerator, FirstTempoOfTheFileSetsTheTime)
{
    struct Case
    {
        const char* name;
        std::vector<Bytes> tracks;
        float secondsPerTick;
    };
    // One note from tick 960 to 1440, long at each tempo used below.
    const Bytes notes = Join({NoteOn(960, 60), NoteOff(480, 60), EndOfTrack()});
    // A single tempo applies to the whole file. With 250000 the note starts at 960 * 0.25 / 480 =
    // 0.5 seconds, although a slower tempo is set at tick 100, before it. In the last case the
    // only tempo stands at tick 2000, after the note has ended, and still moves its start to 1.5
    // seconds.
    const std::vector<Case> cases{
        {"no tempo", {notes}, 0.5f / 480.0f},
        {"first tempo wins",
         {Join({Tempo(0, 250000), Tempo(100, 1000000), EndOfTrack()}), notes},
         0.25f / 480.0f},
        {"found track by track", {notes, Join({Tempo(2000, 750000), EndOfTrack()})}, 0.75f / 480.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Generate(MidiFile(c.tracks), Difficulty::SuperEasy);
        ASSERT_TRUE(outcome.notes);
        ExpectNotes(*outcome.notes, {{960, 60, 480, 0, NoteDataType::Multi}}, c.secondsPerTick);
    }
}

TEST(ContentNoteGenerator, FailuresAreReportedOrThrown)
{
    // Must exist before the call below, so that the warning is captured.
    TestSupport::LogCapture log;
    const Outcome empty = Generate({}, Difficulty::Easy);
    // Comparing the optional with a string also fails when no error was delivered, so no separate
    // check is needed.
    EXPECT_EQ(empty.error, std::string("MIDI file is empty"));
    EXPECT_FALSE(empty.notes);
    EXPECT_FALSE(empty.progress);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning,
                             "Trying to parse note data from empty MIDI content, stopping progress..."));

    EXPECT_EQ(Failure(
                  [] {
                      // The file itself parses, so the message lacks the prefix of the parser.
                      // Seconds per tick would need a division by this zero.
                      Generate(MidiFile({NotesTrack({{60, 0, 10}})}, 0), Difficulty::SuperEasy);
                  }),
              "Invalid time division!");
    EXPECT_EQ(Failure(
                  [] {
                      // Four bytes are far too short for a header, but the tag is checked first
                      // and decides the message.
                      Generate({'M', 'T', 'h', 'x'}, Difficulty::SuperEasy);
                  }),
              "Midi Failed to Load! <- Not a valid midi file!");
}

} // namespace
