/*
 * Checks the bytes that MidiFileWriter produces, for single events, for whole files, and for
 * streams that fail midway. WriteOne sends one event through writeMessage, while Write wraps
 * tracks into a format 1 file and sends it through WriteSMF; both collect the output in a
 * MemoryStream. Expected bytes are spelled out by hand, and one test also reads the output back
 * and writes it again. FailingStream stands in for a full disk, to show that an error reaches the
 * caller as a return value and a callback instead of an exception.
 */
#include "music/midora/MidiFileReader.h"
#include "music/midora/MidiFileWriter.h"
#include "tests/support/MidiBytes.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

using namespace Midora;
using namespace Midora::Events;
using namespace TestSupport::Midi;

namespace
{

// Builds a track from events given as arguments. The length is passed as 0 and the name as empty
// whatever the events say, so use it where the written bytes matter, not the track's own length or
// name.
template <typename... E> MidiTrack MakeTrack(E&&... events)
{
    // The list holds unique_ptrs, which can't be copied out of an initializer list, so the events
    // are pushed one by one in argument order. std::decay_t strips references and const, to leave
    // the plain event type for make_unique.
    MidiTrack::MessageList list;
    (list.push_back(std::make_unique<std::decay_t<E>>(std::forward<E>(events))), ...);
    return MidiTrack(std::move(list), 0, "");
}

// Writes the tracks as a file with 96 ticks per quarter note; an expected header has to use the
// same number. Pass temporaries or moved tracks, since a track owns its events and can't be
// copied.
template <typename... T> Bytes Write(T&&... tracks)
{
    std::vector<MidiTrack> list;
    (list.push_back(std::forward<T>(tracks)), ...);
    const MidiFile file(MidiFormat::MultiTrack, std::move(list), 96);
    MemoryStream out;
    EXPECT_TRUE(MidiFileWriter::WriteSMF(file, out));
    return out.Bytes();
}

// The bytes of one event written at the start of a track.
template <typename E> Bytes WriteOne(const E& event)
{
    MemoryStream out;
    // 0 can't equal a channel status, because those have the top bit set, so the event's own
    // status byte is always written.
    std::uint8_t runningStatus = 0;
    MidiFileWriter::writeMessage(event, out, runningStatus);
    return out.Bytes();
}

// Fails every write after the first `allowed` bytes.
class FailingStream final : public Stream
{
public:
    explicit FailingStream(std::size_t allowed) : allowed(allowed) {}
    std::size_t Read(std::uint8_t*, std::size_t) override { return 0; }
    void Write(const std::uint8_t*, std::size_t count) override
    {
        // A write that would cross the limit fails as a whole and is not counted, while one that
        // ends exactly on it succeeds. With a limit of 14, the 14-byte file header goes through
        // and the next write throws.
        if (written + count > allowed)
        {
            throw std::runtime_error("disk full");
        }
        written += count;
    }
    std::int64_t Position() const override { return static_cast<std::int64_t>(written); }
    // Seeking is ignored: this stream only counts, and its position and length are both the number
    // of bytes accepted so far.
    void SetPosition(std::int64_t) override {}
    std::int64_t Length() const override { return static_cast<std::int64_t>(written); }

private:
    std::size_t allowed = 0;
    std::size_t written = 0;
};

} // namespace

TEST(MidiFileWriter, EventBytes)
{
    struct Case
    {
        Bytes written;
        Bytes expected;
    };
    // A delta time of 200 becomes 0x81 0x48, since 1 * 128 + 72 = 200. A NoteOn of velocity 0
    // keeps its status 0x92, and a character outside ASCII is written as "?". System-exclusive
    // data that starts with 0xF0 gives up that byte as the status, so 4 data bytes get the length
    // 3; other data is written whole behind 0xF7.
    const std::vector<Case> cases = {
        {WriteOne(NoteOffEvent(0, 1, 60, 64)), {0x00, 0x81, 60, 64}},
        {WriteOne(NoteOnEvent(200, 2, 61, 0)), {0x81, 0x48, 0x92, 61, 0}},
        {WriteOne(NotePressureEvent(0, 3, 62, 5)), {0x00, 0xA3, 62, 5}},
        {WriteOne(ControllerEvent(0, 4, 7, 127)), {0x00, 0xB4, 7, 127}},
        {WriteOne(ProgramChgEvent(0, 5, 12)), {0x00, 0xC5, 12}},
        {WriteOne(ChannelPressureEvent(0, 6, 9)), {0x00, 0xD6, 9}},
        {WriteOne(PitchBendEvent(0, 7, 0x4012)), {0x00, 0xE7, 0x12, 0x40}},
        {WriteOne(SequenceNumber(0, 0x0102)), {0x00, 0xFF, 0x00, 2, 0x01, 0x02}},
        {WriteOne(TrackName(0, "ab")), {0x00, 0xFF, 0x03, 2, 'a', 'b'}},
        {WriteOne(CuePoint(0, "\xE9")), {0x00, 0xFF, 0x07, 1, '?'}},
        {WriteOne(ChannelPrefix(0, 9)), {0x00, 0xFF, 0x20, 1, 9}},
        {WriteOne(EndOfTrackEvent(0)), {0x00, 0xFF, 0x2F, 0}},
        {WriteOne(TempoEvent(0, 500000)), {0x00, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20}},
        {WriteOne(SmtpeOffset(0, 1, 2, 3, 4, 5)), {0x00, 0xFF, 0x54, 5, 1, 2, 3, 4, 5}},
        {WriteOne(TimeSignature(0, 6, 3, 24, 8)), {0x00, 0xFF, 0x58, 4, 6, 3, 24, 8}},
        {WriteOne(KeySignature(0, 2, 1)), {0x00, 0xFF, 0x59, 2, 2, 1}},
        {WriteOne(SequencerSpecificEvent(0, {7, 8})), {0x00, 0xFF, 0x7F, 2, 7, 8}},
        {WriteOne(SysexEvent(0, {0xF0, 1, 2, 0xF7})), {0x00, 0xF0, 3, 1, 2, 0xF7}},
        {WriteOne(SysexEvent(0, {5, 6})), {0x00, 0xF7, 2, 5, 6}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        EXPECT_EQ(cases[i].written, cases[i].expected) << "case " << i;
    }
}

TEST(MidiFileWriter, RunningStatus)
{
    // Must match what Write builds: format 1, two tracks, 96 ticks. The empty second track in some
    // cases expects a chunk of no bytes, as the writer adds no end-of-track event of its own.
    const Bytes header = Header(1, 2, 96);
    // Every track starts with its status byte.
    EXPECT_EQ(Write(MakeTrack(NoteOnEvent(0, 0, 60, 1), NoteOnEvent(0, 0, 61, 1)),
                    MakeTrack(NoteOnEvent(0, 0, 62, 1))),
              Join({header, Chunk("MTrk", {0, 0x90, 60, 1, 0, 61, 1}), Chunk("MTrk", {0, 0x90, 62, 1})}));
    // A change of channel writes the new status.
    EXPECT_EQ(Write(MakeTrack(NoteOnEvent(0, 0, 60, 1), NoteOnEvent(0, 0, 61, 1), NoteOnEvent(0, 1, 62, 1)),
                    MakeTrack()),
              Join({header, Chunk("MTrk", {0, 0x90, 60, 1, 0, 61, 1, 0, 0x91, 62, 1}), Chunk("MTrk", {})}));
    // Meta and system-exclusive events make the next channel event repeat its status.
    EXPECT_EQ(Write(MakeTrack(NoteOnEvent(0, 0, 60, 1), Marker(0, ""), NoteOnEvent(0, 0, 61, 1),
                              SysexEvent(0, {1}), NoteOnEvent(0, 0, 62, 1)),
                    MakeTrack()),
              Join({header, Chunk("MTrk", {0,  0x90, 60, 1,    0, 0xFF, 0x06, 0,    0,  0x90,
                                           61, 1,    0,  0xF7, 1, 1,    0,    0x90, 62, 1}),
                    Chunk("MTrk", {})}));
}

TEST(MidiFileWriter, WhatItWritesReadsBackUnchanged)
{
    // The 1000000-tick delta needs three bytes, and the two NoteOns on channel 3 share one status
    // byte, so the reader has to undo both.
    const Bytes written = Write(
        MakeTrack(TrackName(0, "Conductor"), TempoEvent(0, 612345), TimeSignature(0, 7, 3, 24, 8),
                  KeySignature(0, 0xFE, 1), SmtpeOffset(0, 1, 2, 3, 4, 5), SequenceNumber(0, 9),
                  EndOfTrackEvent(0)),
        MakeTrack(NoteOnEvent(0, 3, 60, 90), NoteOnEvent(120, 3, 62, 90), NoteOffEvent(1000000, 3, 60, 0),
                  PitchBendEvent(1, 3, 0x2345), ControllerEvent(0, 4, 7, 1), ProgramChgEvent(0, 4, 5),
                  ChannelPressureEvent(0, 4, 6), NotePressureEvent(0, 4, 60, 7), Lyric(0, "la"),
                  SysexEvent(0, {0xF0, 1, 0xF7}), SysexEvent(0, {2, 3}), SequencerSpecificEvent(0, {4}),
                  ChannelPrefix(0, 2), EndOfTrackEvent(0)));
    const MidiFile read = MidiFileReader::FromBytes(written);
    MemoryStream again;
    ASSERT_TRUE(MidiFileWriter::WriteSMF(read, again));
    // Comparing bytes covers the events and their order at once. A mistake made alike in reader
    // and writer would cancel out here; the hand-written bytes of the other tests are there to
    // catch it.
    EXPECT_EQ(again.Bytes(), written);
    // MakeTrack gave the track no name, so this one was taken from the name event while reading.
    EXPECT_EQ(read.Tracks()[0].Name(), "Conductor");
    // 120 + 1000000 + 1, the nonzero delta times of the track.
    EXPECT_EQ(read.Tracks()[1].TotalTicks(), 1000121);
}

TEST(MidiFileWriter, AFailedWriteAnswersOnceAndDoesNotThrow)
{
    std::vector<MidiTrack> tracks;
    tracks.push_back(MakeTrack(NoteOnEvent(0, 0, 60, 1)));
    const MidiFile file(MidiFormat::Single, std::move(tracks), 480);
    // Fail in the header, at the track tag, and at the track's bytes.
    for (const std::size_t allowed : {0u, 14u, 22u})
    {
        FailingStream stream(allowed);
        std::vector<bool> answers;
        std::string failure;
        // Starts as true so that the check below passes only if WriteSMF really returned false.
        bool written = true;
        EXPECT_NO_THROW(written = MidiFileWriter::WriteSMF(
                            file, stream, [&](bool done) { answers.push_back(done); }, &failure));
        EXPECT_FALSE(written);
        // Comparing the whole list shows that the callback ran exactly once, with false; a second
        // call would add an element.
        EXPECT_EQ(answers, std::vector<bool>{false}) << allowed;
        EXPECT_EQ(failure, "disk full");
    }

    MemoryStream out;
    std::vector<bool> answers;
    EXPECT_TRUE(MidiFileWriter::WriteSMF(file, out, [&](bool done) { answers.push_back(done); }));
    EXPECT_EQ(answers, std::vector<bool>{true});
    // A null callback means that nobody wants the answer, and the writer must not try to call it.
    EXPECT_NO_THROW(MidiFileWriter::WriteSMF(file, out, nullptr));
}
