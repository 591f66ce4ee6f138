#pragma once
// The kinds of MIDI events and files. Values are those of the file format.
#include <cstdint>

namespace Midora
{

// The status byte of an event with the channel bits zero.
enum class EventType : std::uint8_t
{
    NoteOff = 128,
    NoteOn = 144,
    NotePresure = 160,
    Controller = 176,
    ProgramChange = 192,
    ChannelPressure = 208,
    PitchBend = 224,
    Sysex = 240,
    SysexRaw = 247,
    MetaEvent = 255,
};

// The type byte of a meta event.
enum class MetaEventType : std::uint8_t
{
    SequenceNumber = 0,
    TextEvent = 1,
    CopyrightNotice = 2,
    TrackName = 3,
    InstrumentName = 4,
    Lyric = 5,
    Marker = 6,
    CuePoint = 7,
    ChannelPrefix = 32,
    EndOfTrack = 47,
    TempoEvent = 81,
    SmtpeOffset = 84,
    TimeSignature = 88,
    KeySignature = 89,
    SequencerSpecific = 127,
};

enum class MidiFormat : std::uint16_t
{
    Single = 0,
    MultiTrack = 1,
};

// Declared for callers that rank notes by pitch; no operation of the library uses it.
enum class TypeNote : std::int32_t
{
    low = 0,
    normal = 1,
    high = 2,
};

} // namespace Midora
