/*
 * Feeds hand-built MIDI byte sequences to the BinaryContentFile parser and checks the header
 * values, events, per-track summaries and failure messages that come out. Event builders from the
 * support header make the bytes, Join strings them into one track and MidiFile wraps the tracks
 * into a file, so a test controls the exact input. Constructing a BinaryContentFile does the
 * parsing, while the merged track exists only after CombinedTrack has been called. Bad input makes
 * the constructor throw, and Failure turns that into its message, or into an empty string when
 * nothing was thrown.
 */
#include "ContentTestSupport.h"
#include "music/zorvane/BinaryContentFile.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using namespace ContentTest;
using namespace Zorvane::Synth::BinaryContent;
using namespace Zorvane::Synth::BinaryContent::BinaryContentHelper;

// Returns a reference into the file, so the file must outlive its use; a temporary file works only
// within one full expression. EXPECT_EQ does not stop the test, so at() is what turns a file
// without tracks into an exception instead of an invalid read.
const BinaryContentTrack& OnlyTrack(const BinaryContentFile& file)
{
    EXPECT_EQ(file.tracks.size(), 1u);
    return file.tracks.at(0);
}

TEST(BinaryContentFile, ReadsTheHeaderLeniently)
{
    struct Case
    {
        std::uint16_t format;
        std::uint16_t division;
        // For a format that is not stored, this is the value the header keeps from its initial
        // state.
        MidiFormat storedFormat;
        int ticks;
        MidiTimeFormat timeFormat;
    };
    const std::vector<Case> cases{
        {1, 480, MidiFormat::MultiTrack, 480, MidiTimeFormat::TicksPerBeat},
        {2, 96, MidiFormat::MultiSong, 96, MidiTimeFormat::TicksPerBeat},
        // A format above 2 is accepted and not stored.
        {7, 96, MidiFormat::SingleTrack, 96, MidiTimeFormat::TicksPerBeat},
        // A time-code division keeps its low 15 bits as the ticks.
        {0, 0xE728, MidiFormat::SingleTrack, 0x6728, MidiTimeFormat::FamesPerSecond},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        // A lone end-of-track event is enough for a valid track, so only the header differs
        // between the cases.
        const BinaryContentFile file(MidiFile({EndOfTrack()}, c.division, c.format));
        EXPECT_EQ(file.MidiHeader().MidiFormat, c.storedFormat);
        EXPECT_EQ(file.MidiHeader().deltaTicksPerQuarterNote, c.ticks);
        EXPECT_EQ(file.MidiHeader().TimeFormat, c.timeFormat);
        // No case holds a tempo event, so these are the defaults. They agree with each other:
        // 60,000,000 microseconds a minute / 500,000 a quarter note = 120.
        EXPECT_EQ(file.BPM, 120u);
        EXPECT_EQ(file.MPQN, 500000u);
    }

    // The header length is ignored: the tracks follow the 14 header bytes.
    Bytes longHeader = MidiFile({Join({NoteOn(0, 60), EndOfTrack()})});
    // Byte 7 is the low byte of the big-endian header length, normally 6. With 12, a parser that
    // obeyed the length would look for the first track at 8 + 12 = 20 instead of 14 and miss its
    // tag.
    longHeader[7] = 12;
    EXPECT_EQ(OnlyTrack(BinaryContentFile(longHeader)).midiEvents.size(), 2u);

    // A file without tracks parses and has nothing to combine.
    BinaryContentFile empty(MidiFile({}));
    EXPECT_TRUE(empty.tracks.empty());
    EXPECT_FALSE(empty.CombinedTrack());
}

TEST(BinaryContentFile, ReadDeltaTimeTakesUpToFourBytes)
{
    struct Case
    {
        Bytes bytes;
        std::uint32_t value;
        // The number of bytes consumed, which the caller needs to step to the byte after the
        // value.
        std::size_t used;
    };
    // Each byte gives its low 7 bits, highest group first, and a set top bit means another byte
    // follows. So 0x81 0x00 is 1 * 128 + 0 = 128, and 0xC0 0x80 0x00 is 0x40 shifted left by 14,
    // or 0x100000. In the second case 0x7F ends the value at once and 0x55 must stay unread.
    const std::vector<Case> cases{
        {{0x00}, 0, 1},
        {{0x7F, 0x55}, 127, 1},
        {{0x81, 0x00}, 128, 2},
        {{0xC0, 0x80, 0x00}, 0x100000, 3},
        {{0xFF, 0xFF, 0xFF, 0x7F}, 0x0FFFFFFF, 4},
    };
    for (const Case& c : cases)
    {
        std::size_t used = 0;
        EXPECT_EQ(BinaryContentFile::ReadDeltaTime(c.bytes, 0, used), c.value);
        EXPECT_EQ(used, c.used);
    }
    std::size_t used = 0;
    // The fourth byte still announces another one, so the value is rejected although the fifth
    // byte would end it.
    EXPECT_THROW(BinaryContentFile::ReadDeltaTime(Bytes{0x80, 0x80, 0x80, 0x80, 0x00}, 0, used),
                 std::invalid_argument);
    // Running out of input is a different exception type from an overlong value. The constructor
    // likewise reports the two with different messages.
    EXPECT_THROW(BinaryContentFile::ReadDeltaTime(Bytes{0x81, 0x81}, 0, used), std::out_of_range);
    // The channel is the low four bits of the status byte; the high four are the kind of event.
    EXPECT_EQ(BinaryContentFile::GetChannel(0x9B), 0x0B);
}

TEST(BinaryContentFile, ChannelEventsAndRunningStatus)
{
    // Event takes the delta time and the raw bytes. Entries that start with a value below 0x80
    // leave out the status byte and must reuse the one before, so {62, 90} is read as 0x93, 62,
    // 90.
    const BinaryContentFile file(MidiFile({Join({
        Event(0, {0x93, 60, 100}), // NoteOn, channel 3
        Event(10, {62, 90}),       // Running NoteOn
        Event(10, {60, 0}),        // Running NoteOn of velocity 0: a NoteOff
        Event(5, {0x83, 62, 64}),  // NoteOff
        Event(0, {0xB3, 7, 100}),  // Controller
        Event(0, {0xA3, 60, 1}),   // Note aftertouch
        Event(0, {0xD3, 5}),       // Channel aftertouch
        Event(0, {0xE3, 0, 64}),   // Pitch bend
        Event(0, {0xC3, 12}),      // Program change
        Event(0, {13}),            // Running program change
        Event(0, {0xC9, 40}),      // Drum program
        Event(0, {0xC3, 12}),      // Already listed
        EndOfTrack(),
    })}));
    const BinaryContentTrack& track = OnlyTrack(file);

    struct Expected
    {
        MidiChannelEvent kind;
        std::uint8_t parameter1;
        std::uint8_t parameter2;
        std::uint64_t fromStart;
    };
    // Only notes and controllers fill parameter1 and parameter2 here. The other kinds leave both
    // at 0 even when their data bytes are not zero, such as the 64 of the pitch bend or the 12 of
    // the program change.
    const std::vector<Expected> expected{
        {MidiChannelEvent::Note_On, 60, 100, 0},          {MidiChannelEvent::Note_On, 62, 90, 10},
        {MidiChannelEvent::Note_Off, 60, 0, 20},          {MidiChannelEvent::Note_Off, 62, 64, 25},
        {MidiChannelEvent::Controller, 7, 100, 25},       {MidiChannelEvent::Note_Aftertouch, 0, 0, 25},
        {MidiChannelEvent::Channel_Aftertouch, 0, 0, 25}, {MidiChannelEvent::Pitch_Bend, 0, 0, 25},
        {MidiChannelEvent::Program_Change, 0, 0, 25},     {MidiChannelEvent::Program_Change, 0, 0, 25},
        {MidiChannelEvent::Program_Change, 0, 0, 25},     {MidiChannelEvent::Program_Change, 0, 0, 25},
    };
    // The extra event is the end of track. The assertion stops the test here, so the loop can't
    // index past a shorter list.
    ASSERT_EQ(track.midiEvents.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        const BinaryContentEvent& event = track.midiEvents[i];
        EXPECT_EQ(event.midiChannelEvent, expected[i].kind);
        EXPECT_EQ(event.midiMetaEvent, MidiMetaEvent::None);
        EXPECT_TRUE(event.isChannelEvent());
        EXPECT_EQ(event.parameter1, expected[i].parameter1);
        EXPECT_EQ(event.parameter2, expected[i].parameter2);
        EXPECT_EQ(event.deltaTimeFromStart, expected[i].fromStart);
        // Index 10 is the program change sent with 0xC9, the only event on channel 9.
        EXPECT_EQ(event.channel, i < 10 ? 3 : i == 10 ? 9 : 3);
    }
    // Parameters keeps the channel first, then the two data bytes, each widened to 32 bits.
    // std::get throws if a different type was stored.
    EXPECT_EQ(std::get<std::uint32_t>(track.midiEvents[1].Parameters[0]), 3u);
    EXPECT_EQ(std::get<std::uint32_t>(track.midiEvents[1].Parameters[1]), 62u);
    EXPECT_EQ(std::get<std::uint32_t>(track.midiEvents[1].Parameters[2]), 90u);
    EXPECT_EQ(track.midiEvents[1].deltaTime, 10u);
    // After parsing, sampleTime equals the delta; in a combined track it is measured from the
    // previous merged event instead.
    EXPECT_EQ(track.midiEvents[1].sampleTime, 10u);
    // Velocity-0 NoteOns count as played notes.
    EXPECT_EQ(track.notesPlayed, 3u);
    // The sum of the deltas: 10 + 10 + 5.
    EXPECT_EQ(track.totalTime, 25u);
    // Program 0 is listed although no event selects it, and the second change to 12 adds nothing.
    // The 40 sent on channel 9 goes into the drum list alone.
    EXPECT_EQ(track.programs, (Bytes{0, 12, 13}));
    EXPECT_EQ(track.drumPrograms, (Bytes{0, 40}));
}

TEST(BinaryContentFile, RunningStatusContinuesMetaEvents)
{
    // After a meta event a data byte at a status position is the type of
    // another meta event.
    const BinaryContentFile file(MidiFile({Join({
        NoteOn(0, 60),
        Event(0, {0xFF, 0x01, 0x02, 'h', 'i'}),
        Event(4, {0x03, 0x04, 'l', 'e', 'a', 'd'}),
        Event(0, {0x2F, 0x00}),
    })}));
    const BinaryContentTrack& track = OnlyTrack(file);
    // The third event has no 0xFF: its 0x03 is below 0x80 and follows a meta event, so it is taken
    // as the meta type, with 0x04 as the length of "lead". The last event gives 0x2F in the same
    // way.
    ASSERT_EQ(track.midiEvents.size(), 4u);
    EXPECT_EQ(track.midiEvents[1].midiMetaEvent, MidiMetaEvent::Text_Event);
    // For text events, parameter 0 is the length and parameter 1 the text.
    EXPECT_EQ(std::get<std::string>(track.midiEvents[1].Parameters[1]), "hi");
    EXPECT_EQ(track.midiEvents[2].midiMetaEvent, MidiMetaEvent::Sequence_Or_Track_Name);
    EXPECT_EQ(track.midiEvents[2].deltaTimeFromStart, 4u);
    EXPECT_FALSE(track.midiEvents[2].isChannelEvent());
    EXPECT_EQ(track.trackName, "lead");
    EXPECT_EQ(track.midiEvents[3].midiMetaEvent, MidiMetaEvent::End_of_Track);

    // Running status starts afresh in every track.
    EXPECT_EQ(Failure(
                  [] {
                      // If the status carried over from the first track, {60, 0} would pass as a
                      // NoteOn of velocity 0. The second track must be refused instead.
                      BinaryContentFile file(MidiFile({NoteOn(0, 60), Event(0, {60, 0})}));
                  }),
              "Midi Failed to Load! <- Missing status byte!");
}

TEST(BinaryContentFile, MetaEventsAndSystemExclusive)
{
    // Each case is one event followed by a NoteOn of key 61, which must be
    // read intact after it.
    struct Case
    {
        const char* name;
        Bytes event;
        MidiMetaEvent kind;
    };
    // Its length does not fit in 7 bits and needs two bytes: 0x81 0x48 is 1 * 128 + 72 = 200.
    const Bytes longText(200, 'x');
    const std::vector<Case> cases{
        {"sequence number", Event(0, {0xFF, 0x00, 0x02, 0, 1}), MidiMetaEvent::Sequence_Number},
        {"copyright", Event(0, {0xFF, 0x02, 0x01, 'c'}), MidiMetaEvent::Copyright_Notice},
        {"instrument", Event(0, {0xFF, 0x04, 0x02, 'p', 'f'}), MidiMetaEvent::Instrument_Name},
        {"lyric", Event(0, {0xFF, 0x05, 0x02, 'l', 'a'}), MidiMetaEvent::Lyric_Text},
        {"marker", Event(0, {0xFF, 0x06, 0x01, 'm'}), MidiMetaEvent::Marker_Text},
        {"cue", Event(0, {0xFF, 0x07, 0x01, 'q'}), MidiMetaEvent::Cue_Point},
        {"channel prefix", Event(0, {0xFF, 0x20, 0x01, 0x05}), MidiMetaEvent::Midi_Channel_Prefix_Assignment},
        {"tempo", Tempo(0, 400000), MidiMetaEvent::Tempo},
        {"smpte offset", Event(0, {0xFF, 0x54, 0x05, 1, 2, 3, 4, 5}), MidiMetaEvent::Smpte_Offset},
        {"time signature moves 7 bytes", Event(0, {0xFF, 0x58, 0x04, 6, 3, 24, 8}),
         MidiMetaEvent::Time_Signature},
        {"key signature", Event(0, {0xFF, 0x59, 0x02, 0xFE, 1}), MidiMetaEvent::Key_Signature},
        {"sequencer specific", Event(0, {0xFF, 0x7F, 0x03, 9, 8, 7}),
         MidiMetaEvent::Sequencer_Specific_Event},
        {"port meta moves 4 bytes", Event(0, {0xFF, 0x21, 0x01, 0x02}), MidiMetaEvent::None},
        {"long text with a two-byte length", Join({Event(0, {0xFF, 0x01, 0x81, 0x48}), longText}),
         MidiMetaEvent::Text_Event},
        {"system exclusive", Event(0, {0xF0, 0x04, 0x7E, 0x09, 0x01, 0xF7}), MidiMetaEvent::None},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The NoteOn acts as a probe. If the first event consumed a byte too many or too few, the
        // delta of 3 or the key 61 would come out wrong. The track has no end-of-track event,
        // which the parser accepts.
        const BinaryContentFile file(MidiFile({Join({c.event, NoteOn(3, 61)})}));
        const BinaryContentTrack& track = OnlyTrack(file);
        // An event the parser does not classify still takes a place in the list, with both kinds
        // None.
        ASSERT_EQ(track.midiEvents.size(), 2u);
        EXPECT_EQ(track.midiEvents[0].midiMetaEvent, c.kind);
        EXPECT_EQ(track.midiEvents[0].midiChannelEvent, MidiChannelEvent::None);
        EXPECT_EQ(track.midiEvents[1].midiChannelEvent, MidiChannelEvent::Note_On);
        EXPECT_EQ(track.midiEvents[1].parameter1, 61);
        EXPECT_EQ(track.midiEvents[1].deltaTimeFromStart, 3u);
    }

    // The return type is deduced without a reference, so the events are copied out before the
    // temporary file is destroyed.
    const auto parsed = [](const Bytes& event)
    {
        return OnlyTrack(BinaryContentFile(MidiFile({event}))).midiEvents;
    };
    const auto tempo = parsed(Tempo(0, 400000));
    // The three data bytes of the tempo are joined into one number of microseconds per quarter
    // note.
    EXPECT_EQ(std::get<std::uint32_t>(tempo[0].Parameters[0]), 400000u);
    EXPECT_EQ(std::get<std::uint32_t>(tempo[0].Parameters[4]), 3u);
    const auto signature = parsed(Event(0, {0xFF, 0x58, 0x04, 6, 3, 24, 8}));
    EXPECT_EQ(std::get<std::uint32_t>(signature[0].Parameters[0]), 6u);
    EXPECT_EQ(std::get<std::uint32_t>(signature[0].Parameters[3]), 8u);
    const auto text = parsed(Join({Event(0, {0xFF, 0x01, 0x81, 0x48}), longText}));
    EXPECT_EQ(std::get<std::uint32_t>(text[0].Parameters[0]), 200u);
    EXPECT_EQ(std::get<std::string>(text[0].Parameters[1]), std::string(200, 'x'));
    const auto sequencer = parsed(Event(0, {0xFF, 0x7F, 0x03, 9, 8, 7}));
    // The payload is kept as a byte vector, without its length byte, in contrast to the text
    // events.
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(sequencer[0].Parameters[0]), (Bytes{9, 8, 7}));
    const auto prefix = parsed(Event(0, {0xFF, 0x20, 0x01, 0x05}));
    EXPECT_EQ(std::get<std::uint32_t>(prefix[0].Parameters[1]), 5u);

    const BinaryContentFile texts(MidiFile({Join(
        {Event(0, {0xFF, 0x05, 0x03, 'o', 'n', 'e'}), Event(0, {0xFF, 0x06, 0x04, 0xC3, 0xA9, 't', 'e'})})}));
    EXPECT_EQ(OnlyTrack(texts).lyricText, "one");
    // The length of 4 counts bytes, not characters: 0xC3 0xA9 is one two-byte UTF-8 character and
    // must pass through unchanged. In the literal the hex escape ends before the t, which is no
    // hex digit.
    EXPECT_EQ(OnlyTrack(texts).markerText, "\xC3\xA9te");
}

TEST(BinaryContentFile, CombinedTrackOrdersByTickThenTrack)
{
    // In absolute ticks the first track has its notes at 100 and 300 and the second at 100 and
    // 200, so the merge has to interleave them and settle a tie at 100.
    BinaryContentFile file(MidiFile({
        Join({Tempo(0, 500000), NoteOn(100, 60), NoteOff(200, 60), Event(0, {0xC0, 5}), EndOfTrack()}),
        Join({NoteOn(100, 62), NoteOff(100, 62), Event(0, {0xC9, 33}), Event(0, {0xC0, 5}), EndOfTrack()}),
    }));
    // This call builds combinedTrack, so it has to succeed before the pointer is dereferenced
    // below.
    ASSERT_TRUE(file.CombinedTrack());
    const BinaryContentTrack& combined = *file.combinedTrack;

    struct Expected
    {
        MidiChannelEvent kind;
        std::uint8_t key;
        std::uint32_t delta;
        std::uint64_t tick;
    };
    // Deltas are counted again from the previous merged event. NoteOff 60 had a delta of 200 in
    // its own track, but comes 300 - 200 = 100 ticks after the end of the second track.
    const std::vector<Expected> expected{
        {MidiChannelEvent::None, 0, 0, 0},             // Tempo, first track
        {MidiChannelEvent::Note_On, 60, 100, 100},     // First track before second at one tick
        {MidiChannelEvent::Note_On, 62, 0, 100},       //
        {MidiChannelEvent::Note_Off, 62, 100, 200},    //
        {MidiChannelEvent::Program_Change, 0, 0, 200}, //
        {MidiChannelEvent::Program_Change, 0, 0, 200}, //
        {MidiChannelEvent::None, 0, 0, 200},           // End of the second track
        {MidiChannelEvent::Note_Off, 60, 100, 300},    //
        {MidiChannelEvent::Program_Change, 0, 0, 300}, //
        {MidiChannelEvent::None, 0, 0, 300},           // End of the first track
    };
    ASSERT_EQ(combined.midiEvents.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        const BinaryContentEvent& event = combined.midiEvents[i];
        EXPECT_EQ(event.midiChannelEvent, expected[i].kind);
        EXPECT_EQ(event.parameter1, expected[i].key);
        EXPECT_EQ(event.sampleTime, expected[i].delta);
        EXPECT_EQ(event.deltaTimeFromStart, expected[i].tick);
    }
    EXPECT_EQ(combined.midiEvents[0].midiMetaEvent, MidiMetaEvent::Tempo);
    // The length of the longest track, not the sum of 300 and 200.
    EXPECT_EQ(combined.totalTime, 300u);
    EXPECT_EQ(combined.notesPlayed, 2u);
    // Both tracks list 0 and 5, and the merged list holds each once.
    EXPECT_EQ(combined.programs, (Bytes{0, 5}));
    EXPECT_EQ(combined.drumPrograms, (Bytes{0, 33}));

    // The original tracks keep their own order and deltas.
    EXPECT_EQ(file.tracks[1].midiEvents[1].sampleTime, 100u);
    // The last argument chooses the source: true walks the original tracks one after the other,
    // false walks the combined track. NoteOff 62 at tick 200 therefore comes first in the combined
    // query, though its track is second.
    const auto originalNotes =
        file.getAllMidiEventsofType(MidiChannelEvent::Note_On, MidiMetaEvent::None, true);
    ASSERT_EQ(originalNotes.size(), 2u);
    EXPECT_EQ(originalNotes[0].parameter1, 60);
    const auto combinedOffs =
        file.getAllMidiEventsofType(MidiChannelEvent::Note_Off, MidiMetaEvent::None, false);
    ASSERT_EQ(combinedOffs.size(), 2u);
    EXPECT_EQ(combinedOffs[0].parameter1, 62);
    EXPECT_EQ(file.getAllMidiEventsofType(MidiChannelEvent::None, MidiMetaEvent::Tempo, false).size(), 1u);
}

TEST(BinaryContentFile, SingleTrackIsItsOwnCombinedTrack)
{
    // Format 0 with no end-of-track event, so exactly the two notes are expected.
    BinaryContentFile file(MidiFile({Join({NoteOn(10, 60), NoteOff(20, 60)})}, 480, 0));
    ASSERT_TRUE(file.CombinedTrack());
    ASSERT_EQ(file.combinedTrack->midiEvents.size(), 2u);
    // With one track there is nothing to interleave, so the delta stays 20 and the tick is 10 + 20
    // = 30.
    EXPECT_EQ(file.combinedTrack->midiEvents[1].sampleTime, 20u);
    EXPECT_EQ(file.combinedTrack->midiEvents[1].deltaTimeFromStart, 30u);
}

TEST(BinaryContentFile, MalformedContentFailsWithFixedMessages)
{
    const std::string prefix = "Midi Failed to Load! <- ";
    const std::string truncated = prefix + "Content data ends inside an event";
    Bytes badHeader = MidiFile({EndOfTrack()});
    // The tag comparison is case-sensitive.
    badHeader[0] = 'm';
    Bytes badTrack = MidiFile({EndOfTrack()});
    // The first track tag starts right after the 14 header bytes, so offset 16 is its third
    // letter.
    badTrack[16] = 'x';
    Bytes longChunk = MidiFile({EndOfTrack()});
    // Offset 21 is the low byte of the track length. The end-of-track event takes 4 bytes, so 5
    // promises one byte that the file does not have.
    longChunk[21] = 5;

    struct Case
    {
        const char* name;
        Bytes bytes;
        std::string message;
    };
    // Cases with the truncated message promise more than they supply: a NoteOn without its
    // velocity, or a text of 5 bytes with one present. The system exclusive case does hold the 2
    // bytes its length announces, yet fails because the closing 0xF7 never comes.
    const std::vector<Case> cases{
        {"bad header tag", badHeader, prefix + "Not a valid midi file!"},
        {"bad track tag", badTrack, prefix + "Invalid track!"},
        {"delta over four bytes", MidiFile({Bytes{0x80, 0x80, 0x80, 0x80, 0x00}}),
         prefix + "Invalid Var Int"},
        {"meta length over four bytes", MidiFile({Event(0, {0xFF, 0x01, 0x80, 0x80, 0x80, 0x80, 0x01})}),
         prefix + "Invalid Var Int"},
        {"data byte before any status", MidiFile({Event(0, {60, 100})}), prefix + "Missing status byte!"},
        {"empty input", {}, truncated},
        {"short header", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0}, truncated},
        {"chunk longer than the file", longChunk, truncated},
        {"note cut short", MidiFile({Event(0, {0x90, 60})}), truncated},
        {"program cut short", MidiFile({Event(0, {0xC0})}), truncated},
        {"aftertouch cut short", MidiFile({Event(0, {0xA0, 1})}), truncated},
        {"system exclusive without its end", MidiFile({Event(0, {0xF0, 0x02, 0x01, 0x02})}), truncated},
        {"text longer than the track", MidiFile({Event(0, {0xFF, 0x01, 0x05, 'a'})}), truncated},
        {"tempo cut short", MidiFile({Event(0, {0xFF, 0x51, 0x03, 0x07})}), truncated},
        {"delta cut short", MidiFile({Bytes{0x81}}), truncated},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Failure([&] { BinaryContentFile file(c.bytes); }), c.message);
    }
    // A header that promises two tracks but holds one.
    Bytes missingTrack = MidiFile({EndOfTrack()});
    // Offset 11 is the low byte of the track count. The parser trusts the count, so it looks for a
    // second track at the end of the data.
    missingTrack[11] = 2;
    EXPECT_EQ(Failure([&] { BinaryContentFile file(missingTrack); }), truncated);
}

TEST(BinaryContentFile, EveryTruncationFailsCleanly)
{
    // Mixes tempo, text, system exclusive, running status and a two-byte delta (960), so that the
    // cuts below fall inside many kinds of event.
    const Bytes full = MidiFile({
        Join({Tempo(0, 500000), Event(0, {0xFF, 0x03, 0x02, 'a', 'b'}), Event(0, {0x2F, 0x00})}),
        Join({Event(0, {0xF0, 0x01, 0x02, 0xF7}), NoteOn(960, 60), Event(0, {62, 80}), NoteOff(240, 60),
              Event(0, {62, 0}), Event(0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}), EndOfTrack()}),
    });
    // The whole file must parse first; otherwise the failing prefixes would prove nothing.
    EXPECT_EQ(Failure([&] { BinaryContentFile file(full); }), "");
    // Runs from the empty input up to one byte short of the full file.
    for (std::size_t size = 0; size < full.size(); ++size)
    {
        SCOPED_TRACE(size);
        const Bytes prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test. The rest of the message may differ with the place of the cut.
        EXPECT_EQ(Failure([&] { BinaryContentFile file(prefix); }).rfind("Midi Failed to Load! <- ", 0), 0u);
    }
}

} // namespace
