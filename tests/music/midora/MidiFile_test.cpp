/*
 * Checks how MidiFile turns delta times into seconds, note lengths, a tempo map and a choice of
 * note track. The work is done by the constructor: each test builds its tracks in memory, hands
 * them to MidiFile, and then only reads results. Track 0 acts as conductor and supplies the tempo,
 * while one chosen note track has its events timed. The arithmetic throughout is ticks / ticks per
 * quarter note * seconds per quarter note, and a tempo event gives that last factor in
 * microseconds.
 */
#include "music/midora/MidiExceptions.h"
#include "music/midora/MidiFile.h"

#include <gtest/gtest.h>
#include <memory>
#include <type_traits>
#include <vector>

using namespace Midora;
using namespace Midora::Events;

namespace
{

// Builds a track whose length is the sum of its delta times, because Duration() depends on the
// length of the conductor. The writer's tests have a MakeTrack that passes 0; the unnamed
// namespaces keep the two apart.
template <typename... E> MidiTrack MakeTrack(E&&... events)
{
    MidiTrack::MessageList list;
    (list.push_back(std::make_unique<std::decay_t<E>>(std::forward<E>(events))), ...);
    std::int64_t total = 0;
    for (const auto& m : list)
    {
        total += m->DeltaTime();
    }
    return MidiTrack(std::move(list), total, "");
}

// Makes a format 1 file. The first track given is the conductor, so a test without tempo still has
// to pass an empty track ahead of its notes.
template <typename... T> MidiFile MakeFile(std::uint16_t tpq, T&&... tracks)
{
    std::vector<MidiTrack> list;
    (list.push_back(std::forward<T>(tracks)), ...);
    return MidiFile(MidiFormat::MultiTrack, std::move(list), tpq);
}

// The index counts all messages of the track, not just its notes. The cast to a reference throws
// std::bad_cast when the message is of another type, so a wrong index fails the test at once.
const NoteOnEvent& NoteOnAt(const MidiFile& file, std::size_t track, std::size_t index)
{
    return dynamic_cast<const NoteOnEvent&>(*file.Tracks().at(track).Messages().at(index));
}

} // namespace

TEST(MidiFileTempo, WithoutTempoEventsNotesRunAt120)
{
    const MidiFile file = MakeFile(480, MakeTrack(), MakeTrack(NoteOnEvent(960, 0, 60, 90)));
    // 960 / 480 = 2 quarter notes, at the default of 0.5 seconds each.
    EXPECT_FLOAT_EQ(NoteOnAt(file, 1, 0).atTime, 1.0f);
    EXPECT_FLOAT_EQ(file.Tracks()[1].Bpm(), 120.0f);
    // The default tempo is stored on the note track only; a conductor without tempo events keeps
    // 0.
    EXPECT_EQ(file.Tracks()[0].Bpm(), 0.0f);
    EXPECT_EQ(file.NoteTrack(), &file.Tracks()[1]);
    // A conductor of length 0: the duration is the time of the note track's last event.
    EXPECT_DOUBLE_EQ(file.Duration(), 1.0);
}

TEST(MidiFileTempo, TheLastTempoOfTrackZeroTimesEveryNote)
{
    const MidiFile file = MakeFile(480, MakeTrack(TempoEvent(0, 500000), TempoEvent(1920, 250000)),
                                   MakeTrack(NoteOnEvent(960, 0, 60, 90), NoteOnEvent(1920, 0, 62, 90)));
    // Both notes use 0.25 seconds per quarter note, even the one that comes before the change at
    // tick 1920: 960 / 480 * 0.25 = 0.5, and 2880 / 480 * 0.25 = 1.5.
    EXPECT_FLOAT_EQ(NoteOnAt(file, 1, 0).atTime, 0.5f);
    EXPECT_FLOAT_EQ(NoteOnAt(file, 1, 1).atTime, 1.5f);
    // 60000000 / 250000 = 240 beats per minute.
    EXPECT_FLOAT_EQ(file.Tracks()[1].Bpm(), 240.0f);
    // Track 0 lasts 2 s at its running tempo; the note track adds 1.5 s at the last one.
    EXPECT_DOUBLE_EQ(file.Duration(), 3.5);
}

TEST(MidiFileTempo, NoteTrackTimedFromItsStartWhateverTheConductorLength)
{
    // Format 0: the one track is conductor and note track, and it has a length.
    std::vector<MidiTrack> single;
    // At 600000 microseconds, each step of 480 ticks lasts 0.6 seconds. If the conductor's length
    // were added to the start, the notes of this track would be late by the track's own 1440
    // ticks.
    single.push_back(MakeTrack(TempoEvent(0, 600000), NoteOnEvent(480, 0, 60, 90),
                               NoteOnEvent(480, 0, 61, 90), NoteOnEvent(480, 0, 62, 90)));
    const MidiFile format0(MidiFormat::Single, std::move(single), 480);
    EXPECT_FLOAT_EQ(NoteOnAt(format0, 0, 1).atTime, 0.6f);
    EXPECT_FLOAT_EQ(NoteOnAt(format0, 0, 2).atTime, 1.2f);
    EXPECT_FLOAT_EQ(NoteOnAt(format0, 0, 3).atTime, 1.8f);

    // Format 1 whose conductor spans the song.
    const MidiFile format1 = MakeFile(480, MakeTrack(TempoEvent(0, 500000), EndOfTrackEvent(100000)),
                                      MakeTrack(NoteOnEvent(240, 0, 60, 90), NoteOnEvent(240, 0, 61, 90)));
    // 240 ticks are half a quarter note, 0.25 seconds. The conductor's 100000 ticks, over 100
    // seconds at this tempo, must not show in the result.
    EXPECT_FLOAT_EQ(NoteOnAt(format1, 1, 0).atTime, 0.25f);
    EXPECT_FLOAT_EQ(NoteOnAt(format1, 1, 1).atTime, 0.5f);
}

TEST(MidiFileTempo, NoteOffsCloseThePendingNotesOfTheirKeyAndChannel)
{
    // The two notes of key 60 start at ticks 0 and 240, and key 61 also at 240. At tick 480 come a
    // NoteOff on channel 1, one on channel 0, and then a new note of key 60.
    const MidiFile file =
        MakeFile(480, MakeTrack(TempoEvent(0, 500000)),
                 MakeTrack(NoteOnEvent(0, 0, 60, 90), NoteOnEvent(240, 0, 60, 90), NoteOnEvent(0, 0, 61, 90),
                           NoteOffEvent(240, 1, 60, 0), NoteOffEvent(0, 0, 60, 0), NoteOnEvent(0, 0, 60, 90)));
    const auto& noteOff = dynamic_cast<const NoteOffEvent&>(*file.Tracks()[1].Messages()[4]);
    EXPECT_DOUBLE_EQ(noteOff.AtTime(), 0.5);
    // One NoteOff ends every open note of its key and channel: both notes of key 60 close at 0.5
    // seconds, which gives them 0.5 and 0.25. A duration of 0 means that the note was never
    // closed.
    EXPECT_DOUBLE_EQ(NoteOnAt(file, 1, 0).Duration(), 0.5);
    EXPECT_DOUBLE_EQ(NoteOnAt(file, 1, 1).Duration(), 0.25);
    // Another key, and a NoteOff on channel 1, leave notes open.
    EXPECT_DOUBLE_EQ(NoteOnAt(file, 1, 2).Duration(), 0.0);
    // A NoteOn after its key's NoteOff waits for the next one.
    EXPECT_DOUBLE_EQ(NoteOnAt(file, 1, 5).Duration(), 0.0);
}

TEST(MidiFileTempo, NoteOnsOfVelocityZeroAreReleases)
{
    // Most sequencers end their notes with a NoteOn of velocity 0.
    const MidiFile file =
        MakeFile(480, MakeTrack(TempoEvent(0, 500000)),
                 MakeTrack(NoteOnEvent(0, 0, 60, 90), NoteOnEvent(0, 0, 62, 90), NoteOnEvent(240, 1, 60, 0),
                           NoteOnEvent(240, 0, 60, 0), NoteOnEvent(240, 0, 62, 0), NoteOffEvent(240, 0, 60, 0),
                           NoteOffEvent(0, 0, 62, 0)));
    // Each closes the held note of its own key and channel, and only that.
    EXPECT_DOUBLE_EQ(NoteOnAt(file, 1, 0).Duration(), 0.5);
    EXPECT_DOUBLE_EQ(NoteOnAt(file, 1, 1).Duration(), 0.75);
    // A release is timed but is not held itself: the later NoteOffs close nothing.
    for (const std::size_t release : {2u, 3u, 4u})
    {
        EXPECT_DOUBLE_EQ(NoteOnAt(file, 1, release).Duration(), 0.0) << release;
    }
    EXPECT_FLOAT_EQ(NoteOnAt(file, 1, 3).atTime, 0.5f);
    EXPECT_FLOAT_EQ(NoteOnAt(file, 1, 4).atTime, 0.75f);
}

TEST(MidiFileTempo, NoteTrackIsTheFirstWithTheMostNoteOns)
{
    // Makes a track of this many notes, one per quarter note, so its length is 480 ticks for each.
    auto notes = [](int count)
    {
        MidiTrack::MessageList list;
        for (int i = 0; i < count; ++i)
        {
            list.push_back(std::make_unique<NoteOnEvent>(480, 0, 60, 90));
        }
        return MidiTrack(std::move(list), 480 * count, "");
    };
    // Tracks 1 and 2 tie with five notes, and the earlier one is chosen.
    const MidiFile file = MakeFile(480, notes(3), notes(5), notes(5));
    EXPECT_EQ(file.NoteTrack(), &file.Tracks()[1]);
    EXPECT_FLOAT_EQ(NoteOnAt(file, 1, 0).atTime, 0.5f);
    // Other tracks are not timed.
    EXPECT_EQ(NoteOnAt(file, 0, 0).atTime, 0.0f);
    EXPECT_EQ(NoteOnAt(file, 2, 4).atTime, 0.0f);

    const MidiFile silent =
        MakeFile(480, MakeTrack(TempoEvent(0, 400000)), MakeTrack(ControllerEvent(0, 0, 7, 1)));
    // With no notes in the file there is no note track, and the tempo is then found on track 0:
    // 60000000 / 400000 = 150.
    EXPECT_EQ(silent.NoteTrack(), nullptr);
    EXPECT_FLOAT_EQ(silent.Tracks()[0].Bpm(), 150.0f);

    // The choice counts every NoteOn, releases of velocity 0 included: two
    // notes with their two releases outnumber three notes.
    const MidiFile released =
        MakeFile(480, MakeTrack(),
                 MakeTrack(NoteOnEvent(0, 0, 60, 90), NoteOnEvent(240, 0, 60, 0), NoteOnEvent(0, 0, 62, 90),
                           NoteOnEvent(240, 0, 62, 0)),
                 notes(3));
    EXPECT_EQ(released.NoteTrack(), &released.Tracks()[1]);
}

TEST(MidiFileTempo, TempoAndSignatureMap)
{
    struct Entry
    {
        double time;
        std::int64_t tick;
        double bpm;
        bool newTimeSig;
        bool newTempo;
        int numerator;
        int denominator;
    };
    struct Case
    {
        const char* name;
        MidiFile file;
        std::vector<Entry> map;
    };
    // Filled by push_back because a MidiFile owns its events and can't be copied, which an
    // initializer list would require.
    std::vector<Case> cases;
    // Four quarter notes at 0.6 seconds make 2.4. The tempo was set earlier, at tick 0, so the
    // entry is marked as a new signature only, though it carries the tempo in force. The
    // denominator is stored as a power of two: 3 means 8.
    cases.push_back({"a tempo alone adds no entry",
                     MakeFile(480, MakeTrack(TempoEvent(0, 600000), TimeSignature(1920, 6, 3, 24, 8))),
                     {{2.4, 1920, 100.0, true, false, 6, 8}}});
    cases.push_back({"a signature without tempo",
                     MakeFile(480, MakeTrack(TimeSignature(0, 4, 2, 24, 8))),
                     {{0.0, 0, 120.0, true, false, 4, 4}}});
    // Events on one tick merge into one entry. At tick 960, two seconds in at 60 beats per minute,
    // the second of the two tempos wins with 240. Once a signature is known, a tempo change gets
    // an entry of its own, which repeats the 3/4.
    cases.push_back({"both at one tick, then a tempo change",
                     MakeFile(480, MakeTrack(TimeSignature(0, 3, 2, 24, 8), TempoEvent(0, 1000000),
                                             TempoEvent(960, 500000), TempoEvent(0, 250000))),
                     {{0.0, 0, 60.0, true, true, 3, 4}, {2.0, 960, 240.0, false, true, 3, 4}}});
    for (const Case& c : cases)
    {
        const auto& map = c.file.TempoTimeSigMap();
        // Stops the test on a mismatch, since the loop indexes both lists by the size of one.
        ASSERT_EQ(map.size(), c.map.size()) << c.name;
        for (std::size_t i = 0; i < map.size(); ++i)
        {
            EXPECT_NEAR(map[i].Time(), c.map[i].time, 1e-9) << c.name;
            EXPECT_EQ(map[i].Tick(), c.map[i].tick) << c.name;
            EXPECT_NEAR(map[i].BPM(), c.map[i].bpm, 1e-9) << c.name;
            EXPECT_EQ(map[i].NewTimeSig(), c.map[i].newTimeSig) << c.name;
            EXPECT_EQ(map[i].NewTempo(), c.map[i].newTempo) << c.name;
            EXPECT_EQ(map[i].Numerator(), c.map[i].numerator) << c.name;
            EXPECT_EQ(map[i].Denominator(), c.map[i].denominator) << c.name;
        }
    }
}

TEST(MidiFileTempo, RefusesFilesItCannotTime)
{
    // A file needs at least one track, to serve as conductor.
    EXPECT_THROW(MidiFile(MidiFormat::Single, {}, 480), ArgumentException);
    std::vector<MidiTrack> tracks;
    tracks.push_back(MakeTrack(NoteOnEvent(0, 0, 60, 1)));
    // Ticks are divided by this number, so 0 is refused. MidiFileReader reports a zero division
    // itself, as InvalidDataException.
    EXPECT_THROW(MidiFile(MidiFormat::Single, std::move(tracks), 0), ArgumentException);
}
