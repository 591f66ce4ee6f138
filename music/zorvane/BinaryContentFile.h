#pragma once
// The content parser: reads the decrypted note content, a MIDI file whose
// reading rules are the content's own, into tracks of events, and merges the
// tracks into one combined track.
//
// Its rules, where they differ from the standard reader's: the header length
// is read and ignored; any format and time-code divisions are accepted (the
// low 15 bits of the division are the ticks); a NoteOn with velocity 0 is a
// NoteOff; running status starts afresh in every track, holds the kind and
// the channel and also continues meta events; a system-exclusive event is
// skipped up to its closing 0xF7; text is UTF-8; a track's bytes are cut out
// by its chunk length first and parsing stops at their end.
//
// Every read is bounds-checked. Malformed content throws an error with the
// fixed message "Midi Failed to Load!" whose nested cause is one of:
//   "Not a valid midi file!"   (bad header tag, std::runtime_error)
//   "Invalid track!"           (bad track tag, std::runtime_error)
//   "Invalid Var Int"          (variable-length value over 4 bytes, std::invalid_argument)
//   "Missing status byte!"     (a data byte where a track's first status belongs, std::runtime_error)
//   "Content data ends inside an event" (truncated data, std::out_of_range)
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace Zorvane::Synth::BinaryContent
{

namespace BinaryContentHelper
{

enum class MidiTimeFormat : std::int32_t
{
    TicksPerBeat = 0,
    FamesPerSecond = 1,
};

enum class MidiChannelEvent : std::int32_t
{
    None = 0,
    Note_On = 1,
    Note_Off = 2,
    Note_Aftertouch = 3,
    Controller = 4,
    Program_Change = 5,
    Channel_Aftertouch = 6,
    Pitch_Bend = 7,
    Unknown = 8,
};

enum class MidiMetaEvent : std::int32_t
{
    None = 0,
    Sequence_Number = 1,
    Text_Event = 2,
    Copyright_Notice = 3,
    Sequence_Or_Track_Name = 4,
    Instrument_Name = 5,
    Lyric_Text = 6,
    Marker_Text = 7,
    Cue_Point = 8,
    Midi_Channel_Prefix_Assignment = 9,
    End_of_Track = 10,
    Tempo = 11,
    Smpte_Offset = 12,
    Time_Signature = 13,
    Key_Signature = 14,
    Sequencer_Specific_Event = 15,
    Unknown = 16,
};

enum class MidiFormat : std::int32_t
{
    SingleTrack = 0,
    MultiTrack = 1,
    MultiSong = 2,
};

} // namespace BinaryContentHelper

class BinaryContentHeader
{
public:
    int deltaTicksPerQuarterNote = 0;
    BinaryContentHelper::MidiFormat MidiFormat = BinaryContentHelper::MidiFormat::SingleTrack;
    BinaryContentHelper::MidiTimeFormat TimeFormat = BinaryContentHelper::MidiTimeFormat::TicksPerBeat;

    // Stores the format only when it is 0 to 2.
    void setMidiFormat(int format);
};

// One untyped event value: a number, a text or raw bytes.
using BinaryContentParameter =
    std::variant<std::monostate, std::uint32_t, std::string, std::vector<std::uint8_t>>;

class BinaryContentEvent
{
public:
    // Ticks: the delta in its track, or the delta in the combined track for
    // the combined track's events.
    std::uint32_t sampleTime = 0;
    // Ticks since the previous event of its track.
    std::uint32_t deltaTime = 0;
    // Ticks from the start of its track.
    std::uint64_t deltaTimeFromStart = 0;
    // None for channel and system-exclusive events, and for skipped meta events.
    BinaryContentHelper::MidiMetaEvent midiMetaEvent = BinaryContentHelper::MidiMetaEvent::None;
    // None for meta and system-exclusive events.
    BinaryContentHelper::MidiChannelEvent midiChannelEvent = BinaryContentHelper::MidiChannelEvent::None;
    std::array<BinaryContentParameter, 5> Parameters{};
    std::uint8_t parameter1 = 0;
    std::uint8_t parameter2 = 0;
    std::uint8_t channel = 0;

    bool isChannelEvent() const { return midiMetaEvent == BinaryContentHelper::MidiMetaEvent::None; }
};

class BinaryContentTrack
{
public:
    // NoteOn status bytes seen, velocity 0 included.
    std::uint32_t notesPlayed = 0;
    // The sum of the events' delta times.
    std::uint64_t totalTime = 0;
    std::vector<std::uint8_t> programs;
    std::vector<std::uint8_t> drumPrograms;
    // In file order.
    std::vector<BinaryContentEvent> midiEvents;
    std::string trackName;
    std::string lyricText;
    std::string markerText;
};

class BinaryContentFile
{
public:
    std::uint32_t BPM = 120;
    // Microseconds per quarter note.
    std::uint32_t MPQN = 500000;
    bool sequenceReadyFormat = false;
    BinaryContentHeader mheader;
    std::vector<BinaryContentTrack> tracks;
    // The merged track; none until combined.
    std::optional<BinaryContentTrack> combinedTrack;

    // Parses the bytes; throws as described at the top of this header.
    explicit BinaryContentFile(std::span<const std::uint8_t> byteArray);

    std::uint32_t MicroSecondsPerQuarterNote() const { return MPQN; }
    // Sets MPQN and BPM = 60 000 000 / value (0 for 0).
    void MicroSecondsPerQuarterNote(std::uint32_t value);
    const BinaryContentHeader& MidiHeader() const { return mheader; }
    // The combined track, combining on first use; none only for a file
    // without tracks.
    const std::optional<BinaryContentTrack>& CombinedTrack();

    // Merges the tracks into combinedTrack: all events ordered by absolute
    // tick, within a tick by track and then file order, with sampleTime the
    // delta from the previous combined event; deltaTimeFromStart stays the
    // tick in the event's own track. A file with one track uses that track.
    void CombineTracks();

    // The events whose channel kind and meta kind both equal the given ones,
    // from the combined track when it exists and isRequireOriginal is false,
    // else from every track in order.
    std::vector<BinaryContentEvent>
    getAllMidiEventsofType(BinaryContentHelper::MidiChannelEvent eventChannelType,
                           BinaryContentHelper::MidiMetaEvent eventMetaType, bool isRequireOriginal) const;

    // The variable-length value at currentIndex (up to 4 bytes, 7 bits each,
    // most significant first); numOfBytes receives the bytes used.
    static std::uint32_t ReadDeltaTime(std::span<const std::uint8_t> data, std::size_t currentIndex,
                                       std::size_t& numOfBytes);
    static std::uint8_t GetChannel(std::uint8_t statusbyte) { return statusbyte & 0x0F; }

private:
    void Parse(std::span<const std::uint8_t> bytes);
    static BinaryContentTrack ParseTrack(std::span<const std::uint8_t> data);
};

} // namespace Zorvane::Synth::BinaryContent
