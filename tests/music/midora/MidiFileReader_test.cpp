/*
 * Feeds hand-built MIDI bytes to MidiFileReader and checks the events, tick counts, names and
 * error texts that come out. Inputs are joined from the TestSupport::Midi helpers and passed
 * through Read or ReadTrack; results are then inspected through At, which insists on an event's
 * type, or through ReadError, which turns a library error into text. The later tests go after
 * boundaries: ticks carried over from skipped events, lengths that need more than one byte, and
 * input cut short at each size. The tests share no state, so they can run in any order.
 */
#include "music/midora/MidiExceptions.h"
#include "music/midora/MidiFileReader.h"
#include "tests/support/MidiBytes.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Midora;
using namespace Midora::Events;
using namespace TestSupport::Midi;

namespace
{

MidiFile Read(const Bytes& bytes)
{
    return MidiFileReader::FromBytes(bytes);
}

// A format 0 file whose single track holds these event bytes.
MidiFile ReadTrack(std::initializer_list<Bytes> events)
{
    return Read(Join({Header(0, 1, 480), Track(events)}));
}

// Gives the event at this index as a T, so a test can call the getters of that type. The reference
// points into the track, which owns its events: keep the MidiFile in a named variable for as long
// as the result is used.
template <typename T> const T& At(const MidiTrack& track, std::size_t index)
{
    const T* event = dynamic_cast<const T*>(track.Messages().at(index).get());
    // The pointer form of dynamic_cast yields null for another type. Throwing then fails the test
    // with the text of the event that was found, where a plain cast would read the wrong object.
    // An index past the end throws from at() instead.
    if (event == nullptr)
    {
        throw std::runtime_error("event " + std::to_string(index) + " is " +
                                 track.Messages().at(index)->PrettyString());
    }
    return *event;
}

// The message of the library error that reading throws.
std::string ReadError(const Bytes& bytes)
{
    // The prefix records which exception type was caught, so comparing one string checks both type
    // and message. Exceptions of other types pass through and fail the test that called.
    try
    {
        Read(bytes);
    }
    catch (const InvalidDataException& e)
    {
        return std::string("invalid: ") + e.what();
    }
    catch (const NotSupportedException& e)
    {
        return std::string("unsupported: ") + e.what();
    }
    catch (const ArgumentException& e)
    {
        return std::string("argument: ") + e.what();
    }
    // Reached when the bytes were read without an error; the text then shows up in the failed
    // comparison in place of an empty string.
    return "no error";
}

} // namespace

TEST(MidiFileReader, RejectsBadHeaders)
{
    // A well-formed track shared by the cases, so that the header or the one odd chunk is what
    // gets refused.
    const Bytes track = Track({EndOfTrack()});
    struct Case
    {
        const char* name;
        Bytes bytes;
        std::string error;
    };
    // In the time-code case, 0xE728 has its top bit set, which in a MIDI header marks time code
    // instead of ticks per quarter note. The last case writes the track tag and length by hand,
    // because the length has to lie: 14 header bytes plus 8 bytes of tag and length put the reader
    // at byte 22, where it asks for 100 bytes and finds only the end-of-track event.
    const std::vector<Case> cases = {
        {"wrong tag", Join({Chunk("MThx", Join({U16(0), U16(1), U16(480)})), track}),
         "invalid: MIDI file did not begin with proper MIDI header."},
        {"header length 7", Join({Chunk("MThd", Join({U16(0), U16(1), U16(480), {0}})), track}),
         "invalid: MIDI file did not begin with proper MIDI header."},
        {"format 2", Join({Header(2, 1, 480), track}),
         "unsupported: MIDI format 2 is not supported by this library."},
        {"time-code division", Join({Header(0, 1, 0xE728), track}),
         "unsupported: SMPTE delta time format is not supported by this library."},
        {"division 0", Join({Header(0, 1, 0), track}),
         "invalid: MIDI division of 0 ticks per quarter note is not valid."},
        {"no track", Header(1, 0, 480), "argument: No tracks provided to Midi File"},
        {"unknown chunk in place of a track", Join({Header(1, 1, 96), Chunk("XFIH", {1, 2, 3})}),
         "invalid: MIDI track not recognized."},
        {"track longer than the file", Join({Header(0, 1, 96), U32(0x4D54726B), U32(100), EndOfTrack()}),
         "invalid: MIDI data ended unexpectedly at byte 22: 100 more bytes needed."},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ReadError(c.bytes), c.error) << c.name;
    }
}

TEST(MidiFileReader, ReadsFormatZeroAndOne)
{
    // The length is the sum of the delta times, 0 + 0 + 480 + 0 = 480 ticks, and the end-of-track
    // event is kept as the fourth message.
    const MidiFile single =
        ReadTrack({Tempo(0, 500000), NoteOn(0, 0, 60), NoteOff(480, 0, 60), EndOfTrack()});
    EXPECT_EQ(single.Format(), MidiFormat::Single);
    EXPECT_EQ(single.TicksPerQN(), 480);
    ASSERT_EQ(single.Tracks().size(), 1u);
    EXPECT_EQ(single.Tracks()[0].Messages().size(), 4u);
    EXPECT_EQ(single.Tracks()[0].TotalTicks(), 480);

    const MidiFile multi =
        Read(Join({Header(1, 2, 96), Track({Meta(0, 0x03, {'C'}), Tempo(0, 600000), EndOfTrack()}),
                   Track({NoteOn(96, 1, 62), NoteOn(0, 1, 64), EndOfTrack(10)}),
                   // Bytes after the last track are ignored, an unknown chunk included.
                   Chunk("XUNK", {9, 9, 9})}));
    EXPECT_EQ(multi.Format(), MidiFormat::MultiTrack);
    ASSERT_EQ(multi.Tracks().size(), 2u);
    EXPECT_EQ(multi.Tracks()[0].Name(), "C");
    EXPECT_EQ(multi.Tracks()[1].Name(), "");
    // 96 + 0 + 10: the delta time of the end-of-track event counts towards the length, so silence
    // after the last note is not lost.
    EXPECT_EQ(multi.Tracks()[1].TotalTicks(), 106);
    EXPECT_EQ(At<NoteOnEvent>(multi.Tracks()[1], 1).Key(), 64);
    EXPECT_EQ(At<NoteOnEvent>(multi.Tracks()[1], 1).Channel(), 1);
}

TEST(MidiFileReader, ReadsEveryEventKind)
{
    // Each channel event uses a channel of its own, 1 to 7, so a status byte decoded with the
    // wrong channel shows up. The tempo stands right after the skipped port event: it can only be
    // read correctly if the reader steps over exactly the bytes that the port event declares. The
    // track has no end-of-track event, and the reader accepts that.
    const MidiFile file = ReadTrack({
        Event(0, {0x81, 60, 64}),
        Event(0, {0x92, 61, 0}),
        Event(0, {0xA3, 62, 5}),
        Event(0, {0xB4, 7, 127}),
        Event(0, {0xC5, 12}),
        Event(0, {0xD6, 9}),
        Event(0, {0xE7, 0x00, 0x40}),
        Meta(0, 0x00, {0x02, 0x01}),
        Meta(0, 0x01, {'t', 0xE9, 'x'}),
        Meta(0, 0x20, {9}),
        Meta(0, 0x54, {1, 2, 3, 4, 5}),
        Meta(0, 0x58, {3, 2, 24, 8}),
        Meta(0, 0x59, {0xFE, 1}),
        Meta(0, 0x7F, {1, 2, 3}),
        Event(0, {0xF0, 0x03, 0x01, 0x02, 0xF7}),
        Event(0, {0xF7, 0x02, 0x05, 0x06}),
        Meta(0, 0x21, {0}),
        Meta(0, 0x51, {0x07, 0xA1, 0x20}),
    });
    const MidiTrack& track = file.Tracks()[0];
    std::vector<std::string> described;
    for (const auto& message : track.Messages())
    {
        described.push_back(message->PrettyString());
    }
    // The port meta event (0x21) is skipped; a velocity of 0 stays a NoteOn;
    // text bytes of 0x80 and above read as "?".
    const std::vector<std::string> expected = {
        "NoteOff: 1 60 64",
        "NoteOn: 2 61 0",
        "NotePressure: 3 62 5",
        "Controller: 4 7 127",
        "ProgramChg: 5 12",
        "ChannelPressure: 6 9",
        "PitchBend: 7 16384",
        "SequenceNumber: 513",
        "TextEvent: t?x",
        "ChannelPrefix: 9",
        "SmtpeOffset: 1:2:3::4.5",
        "TimeSignature: 3/2 @ 24, 8",
        "KeySignature: 254 sharps, 1 tonality",
        "SequencerSpecificEvent: 3 bytes",
        "Sysex: 4 bytes",
        "Sysex: 2 bytes",
        "TempoEvent: 500000",
    };
    EXPECT_EQ(described, expected);
    // A block that starts with 0xF0 keeps that byte in front of its data, so 3 declared bytes
    // become 4; a block that starts with 0xF7 keeps just its data. The first byte of Data() thus
    // tells the two forms apart, which the writer relies on. The indexes 14 and 15 count kept
    // events.
    EXPECT_EQ(At<SysexEvent>(track, 14).Data(), (Bytes{0xF0, 0x01, 0x02, 0xF7}));
    EXPECT_EQ(At<SysexEvent>(track, 15).Data(), (Bytes{0x05, 0x06}));
}

TEST(MidiFileReader, RunningStatus)
{
    struct Case
    {
        const char* name;
        std::vector<Bytes> events;
    };
    // The last event of each case has no status byte: after its delta time of 10 come the key and
    // velocity at once, and the reader must reuse 0x90. It has to do so even across meta and
    // system-exclusive events, where the writer would repeat the status.
    const std::vector<Case> cases = {
        {"plain", {Event(0, {0x90, 0x3C, 0x40}), Event(10, {0x3E, 0x40})}},
        {"after a meta event", {Event(0, {0x90, 0x3C, 0x40}), Meta(0, 0x01, {'x'}), Event(10, {0x3E, 0x40})}},
        {"after a skipped meta event",
         {Event(0, {0x90, 0x3C, 0x40}), Meta(0, 0x21, {1}), Event(10, {0x3E, 0x40})}},
        {"after a sysex",
         {Event(0, {0x90, 0x3C, 0x40}), Event(0, {0xF0, 0x01, 0xF7}), Event(10, {0x3E, 0x40})}},
    };
    for (const Case& c : cases)
    {
        Bytes body;
        for (const Bytes& e : c.events)
        {
            body.insert(body.end(), e.begin(), e.end());
        }
        const MidiFile file = Read(Join({Header(0, 1, 480), Chunk("MTrk", body)}));
        const MidiTrack& track = file.Tracks()[0];
        // The note to check is the last message, not message 1, because the text and the
        // system-exclusive block are kept in between while the port event is not.
        const auto& second = At<NoteOnEvent>(track, track.Messages().size() - 1);
        EXPECT_EQ(second.Key(), 0x3E) << c.name;
        EXPECT_EQ(second.Velocity(), 0x40) << c.name;
        EXPECT_EQ(second.Channel(), 0) << c.name;
        EXPECT_EQ(second.DeltaTime(), 10u) << c.name;
    }
}

TEST(MidiFileReader, RunningStatusStartsAfreshInEveryTrack)
{
    // The second track opens with data bytes. Without a status of its own they
    // are no NoteOn: the reader takes them as a length-prefixed block.
    const Bytes file = Join(
        {Header(1, 2, 480), Track({Event(0, {0x90, 0x3C, 0x40})}), Chunk("MTrk", {0x00, 0x02, 0xAA, 0xBB})});
    // In the second track, 0x00 is the delta time, 0x02 the length and AA BB the data. Had 0x90
    // survived from the first track, 02 AA would have been taken as key and velocity. The second
    // pass reads the same bytes again, to show that no status is left over from one read to the
    // next.
    for (int pass = 0; pass < 2; ++pass)
    {
        const MidiFile read = Read(file);
        EXPECT_EQ(At<SysexEvent>(read.Tracks()[1], 0).Data(), (Bytes{0xAA, 0xBB})) << pass;
    }
}

TEST(MidiFileReader, MetaLengthsAroundOneByte)
{
    // A length is stored 7 bits to a byte: 127 is the last that fits in one byte, 128 needs two
    // and 16384 needs three. The note after the text proves that the reader resumed exactly behind
    // it, and length 0 must give an empty text, not an error.
    for (const std::size_t length : {0u, 1u, 127u, 128u, 200u, 16384u})
    {
        const std::string text(length, 'a');
        const MidiFile file = ReadTrack({Meta(0, 0x05, Bytes(text.begin(), text.end())), NoteOn(1, 0, 60)});
        EXPECT_EQ(At<Lyric>(file.Tracks()[0], 0).Text(), text);
        EXPECT_EQ(At<NoteOnEvent>(file.Tracks()[0], 1).Key(), 60) << length;
    }
}

TEST(MidiFileReader, MetaLengthChecks)
{
    struct Case
    {
        std::uint8_t type;
        std::size_t length;
        std::string error;
    };
    // The declared length agrees with the bytes present in each case, so the reader can't fail for
    // lack of data: what it refuses is a size that doesn't suit the type. Both too few and too
    // many bytes are tried.
    const std::vector<Case> cases = {
        {0x00, 3, "Sequence number events must have 2 bytes of data; this one has 3"},
        {0x20, 0, "Channel prefix events must have 1 byte of data; this one has 0"},
        {0x51, 4, "Tempo events must have 3 bytes of data; this one has 4"},
        {0x54, 4, "SMTPE Offset events must have 5 bytes of data; this one has 4"},
        {0x58, 5, "Time Signature events must have 4 bytes of data; this one has 5"},
        {0x59, 1, "Key Signature events must have 2 bytes of data; this one has 1"},
    };
    for (const Case& c : cases)
    {
        // The parentheses in Bytes(c.length, 1) make c.length bytes of value 1; braces would mean
        // a list of two bytes.
        EXPECT_EQ(ReadError(Join({Header(0, 1, 480), Track({Meta(0, c.type, Bytes(c.length, 1))})})),
                  "invalid: " + c.error);
    }
}

TEST(MidiFileReader, EndOfTrackSkipsTheBytesItDeclares)
{
    // Bytes 90 3C 40 inside the end of track must not come back as a NoteOn.
    const MidiFile file = Read(
        Join({Header(1, 2, 480), Track({Meta(0, 0x2F, {0x90, 0x3C, 0x40})}), Track({NoteOn(5, 0, 61)})}));
    ASSERT_EQ(file.Tracks()[0].Messages().size(), 1u);
    EXPECT_EQ(file.Tracks()[0].Messages()[0]->PrettyString(), "EndOfTrack");
    // The second track is found only if the reader ends the first one behind its three extra
    // bytes.
    EXPECT_EQ(At<NoteOnEvent>(file.Tracks()[1], 0).Key(), 61);
}

TEST(MidiFileReader, SkippedMetaEventsKeepTheirTicks)
{
    // Real files carry port (0x21) and other unkept meta events at nonzero
    // deltas: their ticks belong to the next kept event, or to the track's
    // length when none follows.
    const MidiFile file = Read(Join(
        {Header(1, 2, 480), Track({Meta(0, 0x21, {0}), Tempo(960, 500000), Meta(0, 0x58, {4, 2, 24, 8})}),
         Track({NoteOn(0, 0, 60), Meta(1440, 0x21, {0}), NoteOn(480, 0, 62), Meta(5, 0x21, {1}),
                Meta(7, 0x4B, {'x'}), NoteOff(3, 0, 62), Meta(50, 0x21, {0})})}));

    const MidiTrack& notes = file.Tracks()[1];
    std::vector<std::uint32_t> deltas;
    for (const auto& message : notes.Messages())
    {
        deltas.push_back(message->DeltaTime());
    }
    // The second note gets 1440 + 480 = 1920 ticks. The NoteOff gets 5 + 7 + 3 = 15, so ticks from
    // several skipped events in a row add up.
    EXPECT_EQ(deltas, (std::vector<std::uint32_t>{0, 1920, 15}));
    // 0 + 1920 + 15 = 1935 ticks of kept events, plus the 50 of the trailing port event, which has
    // no kept event after it to carry them.
    EXPECT_EQ(notes.TotalTicks(), 1985);
    // At 120 beats per minute the second note starts 4 quarter notes in.
    EXPECT_FLOAT_EQ(At<NoteOnEvent>(notes, 1).atTime, 2.0f);
    // The NoteOff comes 15 ticks later: 15 / 480 of a quarter note at 0.5 seconds each.
    EXPECT_DOUBLE_EQ(At<NoteOnEvent>(notes, 1).Duration(), 15.0 / 960.0);

    // The conductor's tempo and signature stay at tick 960.
    EXPECT_EQ(file.Tracks()[0].TotalTicks(), 960);
    // Tempo and signature fall on one tick and share one entry. Its time uses the default of 120
    // beats per minute that holds before the first tempo: 960 / 480 * 0.5 = 1 second.
    ASSERT_EQ(file.TempoTimeSigMap().size(), 1u);
    EXPECT_EQ(file.TempoTimeSigMap()[0].Tick(), 960);
    EXPECT_DOUBLE_EQ(file.TempoTimeSigMap()[0].Time(), 1.0);
}

TEST(MidiFileReader, SkippedTicksMustFitInOneDeltaTime)
{
    // The largest delta time a track can hold is 0x0FFFFFFF ticks; skipped
    // events that carry more onto one event would wrap or never write back.
    const Bytes fits = Join({Header(0, 1, 480), Track({Meta(0x0FFFFFFF, 0x21, {0}), NoteOn(0, 0, 60)})});
    EXPECT_EQ(Read(fits).Tracks()[0].Messages().at(0)->DeltaTime(), 0x0FFFFFFFu);

    // The three ways to pass the limit: the skipped ticks plus the next event's own delta, a sum
    // of skipped ticks alone, and a sum left over at the end of the track. The first two exceed it
    // by a single tick, and the third shows that the limit also holds where no event follows.
    const std::vector<Bytes> tooLong = {
        Track({Meta(0x0FFFFFFF, 0x21, {0}), NoteOn(1, 0, 60)}),
        Track({Meta(0x0FFFFFFF, 0x21, {0}), Meta(1, 0x21, {0}), NoteOn(0, 0, 60)}),
        Track({NoteOn(0, 0, 60), Meta(0x0FFFFFFF, 0x21, {0}), Meta(0x0FFFFFFF, 0x21, {0})}),
    };
    for (std::size_t i = 0; i < tooLong.size(); ++i)
    {
        EXPECT_EQ(ReadError(Join({Header(0, 1, 480), tooLong[i]})),
                  "invalid: Skipped MIDI events carry more than 268435455 ticks onto the next event.")
            << i;
    }
}

TEST(MidiFileReader, TrackNamesAndEmptyTracks)
{
    const MidiFile file =
        Read(Join({Header(1, 2, 480), Chunk("MTrk", {}),
                   Track({Meta(0, 0x03, {'A'}), Meta(3, 0x03, {'B'}), Meta(0, 0x22, {})})}));
    // A track chunk of no bytes is valid and yields a track without a name, length or messages.
    EXPECT_EQ(file.Tracks()[0].Name(), "");
    EXPECT_EQ(file.Tracks()[0].TotalTicks(), 0);
    EXPECT_TRUE(file.Tracks()[0].Messages().empty());
    // The last of several name events wins. Both stay in the message list, while the 0x22 event is
    // dropped, which leaves two messages.
    EXPECT_EQ(file.Tracks()[1].Name(), "B");
    EXPECT_EQ(file.Tracks()[1].TotalTicks(), 3);
    EXPECT_EQ(file.Tracks()[1].Messages().size(), 2u);
    // The lookup returns a pointer to the file's own track, not to a copy, and null for a name
    // that no track has.
    EXPECT_EQ(file.GetTrackByName("B"), &file.Tracks()[1]);
    EXPECT_EQ(file.GetTrackByName("C"), nullptr);
}

TEST(MidiFileReader, EveryTruncationIsInvalidData)
{
    // The events cover different ways to run out of data: fixed-size and free-length meta events,
    // a two-byte delta time (200), a two-byte length (130), running status, and a skipped event.
    const Bytes whole = Join(
        {Header(1, 2, 480),
         Track({Meta(0, 0x03, {'n'}), Tempo(0, 500000), Meta(0, 0x58, {4, 2, 24, 8}),
                Meta(0, 0x54, {0, 0, 0, 0, 0}), Meta(0, 0x59, {0, 0}), Meta(0, 0x00, {0, 1}),
                Meta(0, 0x20, {0}), EndOfTrack()}),
         Track({NoteOn(200, 0, 60), Event(0, {0x3E, 0x40}), Event(0, {0xE0, 0, 0x40}), Event(0, {0xC0, 1}),
                Event(0, {0xF0, 0x02, 1, 0xF7}), Meta(0, 0x7F, {1, 2}), Meta(0, 0x21, {1}),
                Meta(16383, 0x01, Bytes(130, 'x')), NoteOff(0, 0, 60), EndOfTrack()})});
    // If the whole file could not be read, the throws below would prove nothing about the cuts.
    ASSERT_NO_THROW(Read(whole));
    // Size 0 and a cut right between the tracks must fail as well: the header promises two tracks,
    // so a file that ends after the first is incomplete.
    for (std::size_t size = 0; size < whole.size(); ++size)
    {
        // An exact-size copy, so a read past the end is caught by the sanitizers.
        const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_THROW(Read(prefix), InvalidDataException) << size << " of " << whole.size() << " bytes";
    }
}

TEST(MidiFileReader, TrackCutInsideAnEventIsInvalidData)
{
    // The chunk length always matches the bytes present, so each cut lands
    // inside the track's events: at a boundary the file is whole, elsewhere
    // the cut event must fail rather than read past the data.
    const std::vector<Bytes> events = {NoteOn(16383, 0, 60),
                                       Event(0, {0x3E, 0x40}),
                                       Event(0, {0xE0, 0, 0x40}),
                                       Event(0, {0xC0, 1}),
                                       Event(0, {0xF0, 0x02, 1, 0xF7}),
                                       Meta(0, 0x7F, {1, 2}),
                                       Meta(0, 0x21, {1}),
                                       Meta(0, 0x01, Bytes(130, 'x')),
                                       Meta(0, 0x54, {0, 0, 0, 0, 0}),
                                       Meta(0, 0x58, {4, 2, 24, 8}),
                                       Meta(0, 0x59, {0, 0}),
                                       Tempo(0, 1),
                                       Meta(0, 0x00, {0, 1}),
                                       Meta(0, 0x20, {0}),
                                       Meta(0, 0x2F, {7, 7})};
    Bytes body;
    // Offsets at which an event ends, plus 0 for the empty track. The first note takes 5 bytes,
    // since 16383 needs two for its delta time, and the running-status note takes 3, so the list
    // starts 0, 5, 8.
    std::vector<std::size_t> boundaries = {0};
    for (const Bytes& e : events)
    {
        body.insert(body.end(), e.begin(), e.end());
        boundaries.push_back(body.size());
    }
    // Runs up to and including body.size(), the uncut track. With the boundaries 0, 5 and 8, sizes
    // 1 to 4, 6 and 7 must throw.
    for (std::size_t size = 0; size <= body.size(); ++size)
    {
        const Bytes file = Join({Header(0, 1, 480), Chunk("MTrk", Bytes(body.begin(), body.begin() + size))});
        const bool whole = std::find(boundaries.begin(), boundaries.end(), size) != boundaries.end();
        if (whole)
        {
            EXPECT_NO_THROW(Read(file)) << size;
        }
        else
        {
            EXPECT_THROW(Read(file), InvalidDataException) << size;
        }
    }
}
