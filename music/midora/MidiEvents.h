#pragma once
// The in-memory MIDI event: one small class per kind behind four interfaces.
//
// - IMidiMessage: every event; DeltaTime is the ticks since the previous event
//   of the same track.
// - Events::IMidiEvent: the seven channel events, with their Channel (0-15).
// - Events::MetaEvent: the meta events, with a MetaType fixed per class.
// - Events::MetaTextEvent: the seven text meta events, with their Text.
//
// Events hold plain values and own their byte arrays; a track owns its events.
// Type and MetaType name the class: the library casts by them, so these
// classes are the only kinds of event.
// The times in seconds (NoteOnEvent::atTime and Duration, NoteOffEvent::AtTime)
// are set by the tempo pass of MidiFile and stay 0 on tracks it does not time.
// A NoteOn of velocity 0 (IsRelease) is a NoteOff in all but its class.
#include "music/midora/MidiEnums.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Midora
{

class IMidiMessage
{
public:
    virtual ~IMidiMessage() = default;

    std::uint32_t DeltaTime() const { return deltaTime; }
    void SetDeltaTime(std::uint32_t value) { deltaTime = value; }
    // Fixed per class.
    virtual EventType Type() const = 0;
    // A one-line description for logs.
    virtual std::string PrettyString() const = 0;

protected:
    explicit IMidiMessage(std::uint32_t deltaTime) : deltaTime(deltaTime) {}

private:
    std::uint32_t deltaTime = 0;
};

} // namespace Midora

namespace Midora::Events
{

class IMidiEvent : public IMidiMessage
{
public:
    std::uint8_t Channel() const { return channel; }
    void SetChannel(std::uint8_t value) { channel = value; }

protected:
    IMidiEvent(std::uint32_t deltaTime, std::uint8_t channel) : IMidiMessage(deltaTime), channel(channel) {}

private:
    std::uint8_t channel = 0;
};

class MetaEvent : public IMidiMessage
{
public:
    EventType Type() const final { return EventType::MetaEvent; }
    virtual MetaEventType MetaType() const = 0;
    // The kind of a meta event is its class: always throws NotImplementedException.
    [[noreturn]] void SetMetaType(MetaEventType value);

protected:
    using IMidiMessage::IMidiMessage;
};

class MetaTextEvent : public MetaEvent
{
public:
    const std::string& Text() const { return text; }
    void SetText(std::string value) { text = std::move(value); }

protected:
    MetaTextEvent(std::uint32_t deltaTime, std::string text) : MetaEvent(deltaTime), text(std::move(text)) {}

private:
    std::string text;
};

class NoteOffEvent final : public IMidiEvent
{
public:
    NoteOffEvent(std::uint32_t deltaTime, std::uint8_t channel, std::uint8_t key, std::uint8_t velocity)
        : IMidiEvent(deltaTime, channel), key(key), velocity(velocity)
    {
    }

    EventType Type() const override { return EventType::NoteOff; }
    std::string PrettyString() const override;

    // Seconds from the start of the song.
    double AtTime() const { return atTime; }
    void SetAtTime(double value) { atTime = value; }
    std::uint8_t Key() const { return key; }
    void SetKey(std::uint8_t value) { key = value; }
    std::uint8_t Velocity() const { return velocity; }
    void SetVelocity(std::uint8_t value) { velocity = value; }

private:
    double atTime = 0.0;
    std::uint8_t key = 0;
    std::uint8_t velocity = 0;
};

class NoteOnEvent final : public IMidiEvent
{
public:
    NoteOnEvent(std::uint32_t deltaTime, std::uint8_t channel) : IMidiEvent(deltaTime, channel) {}
    NoteOnEvent(std::uint32_t deltaTime, std::uint8_t channel, std::uint8_t key, std::uint8_t velocity)
        : IMidiEvent(deltaTime, channel), key(key), velocity(velocity)
    {
    }

    EventType Type() const override { return EventType::NoteOn; }
    std::string PrettyString() const override;

    // Seconds until the NoteOff that closes the note; 0 while none has.
    double Duration() const { return duration; }
    void SetDuration(double value) { duration = value; }
    std::uint8_t Key() const { return key; }
    void SetKey(std::uint8_t value) { key = value; }
    std::uint8_t Velocity() const { return velocity; }
    void SetVelocity(std::uint8_t value) { velocity = value; }
    // Velocity 0: the common way to end a note. It stays a NoteOn when read,
    // but the tempo pass and the game take it as a NoteOff, not a note.
    bool IsRelease() const { return velocity == 0; }

    // Seconds from the start of the song.
    float atTime = 0.0f;

private:
    double duration = 0.0;
    std::uint8_t key = 0;
    std::uint8_t velocity = 0;
};

class NotePressureEvent final : public IMidiEvent
{
public:
    NotePressureEvent(std::uint32_t deltaTime, std::uint8_t channel, std::uint8_t key, std::uint8_t pressure)
        : IMidiEvent(deltaTime, channel), key(key), pressure(pressure)
    {
    }

    EventType Type() const override { return EventType::NotePresure; }
    std::string PrettyString() const override;

    std::uint8_t Key() const { return key; }
    void SetKey(std::uint8_t value) { key = value; }
    std::uint8_t Pressure() const { return pressure; }
    void SetPressure(std::uint8_t value) { pressure = value; }

private:
    std::uint8_t key = 0;
    std::uint8_t pressure = 0;
};

class ControllerEvent final : public IMidiEvent
{
public:
    ControllerEvent(std::uint32_t deltaTime, std::uint8_t channel, std::uint8_t controller,
                    std::uint8_t value)
        : IMidiEvent(deltaTime, channel), controller(controller), value(value)
    {
    }

    EventType Type() const override { return EventType::Controller; }
    std::string PrettyString() const override;

    std::uint8_t Controller() const { return controller; }
    void SetController(std::uint8_t newController) { controller = newController; }
    std::uint8_t Value() const { return value; }
    void SetValue(std::uint8_t newValue) { value = newValue; }

private:
    std::uint8_t controller = 0;
    std::uint8_t value = 0;
};

class ProgramChgEvent final : public IMidiEvent
{
public:
    ProgramChgEvent(std::uint32_t deltaTime, std::uint8_t channel, std::uint8_t program)
        : IMidiEvent(deltaTime, channel), program(program)
    {
    }

    EventType Type() const override { return EventType::ProgramChange; }
    std::string PrettyString() const override;

    std::uint8_t Program() const { return program; }
    void SetProgram(std::uint8_t value) { program = value; }

private:
    std::uint8_t program = 0;
};

class ChannelPressureEvent final : public IMidiEvent
{
public:
    ChannelPressureEvent(std::uint32_t deltaTime, std::uint8_t channel, std::uint8_t pressure)
        : IMidiEvent(deltaTime, channel), pressure(pressure)
    {
    }

    EventType Type() const override { return EventType::ChannelPressure; }
    std::string PrettyString() const override;

    std::uint8_t Pressure() const { return pressure; }
    void SetPressure(std::uint8_t value) { pressure = value; }

private:
    std::uint8_t pressure = 0;
};

class PitchBendEvent final : public IMidiEvent
{
public:
    PitchBendEvent(std::uint32_t deltaTime, std::uint8_t channel, std::uint16_t bend)
        : IMidiEvent(deltaTime, channel), bend(bend)
    {
    }

    EventType Type() const override { return EventType::PitchBend; }
    std::string PrettyString() const override;

    // The two data bytes as stored in the file, the first in the low half.
    std::uint16_t Bend() const { return bend; }
    void SetBend(std::uint16_t value) { bend = value; }

private:
    std::uint16_t bend = 0;
};

class SequenceNumber final : public MetaEvent
{
public:
    SequenceNumber(std::uint32_t deltaTime, std::uint16_t number) : MetaEvent(deltaTime), number(number) {}

    MetaEventType MetaType() const override { return MetaEventType::SequenceNumber; }
    std::string PrettyString() const override;

    std::uint16_t Number() const { return number; }
    void SetNumber(std::uint16_t value) { number = value; }

private:
    std::uint16_t number = 0;
};

// The seven text meta events differ only in their type byte and their name.
template <MetaEventType Kind> class BasicTextEvent final : public MetaTextEvent
{
public:
    BasicTextEvent(std::uint32_t deltaTime, std::string text) : MetaTextEvent(deltaTime, std::move(text)) {}

    MetaEventType MetaType() const override { return Kind; }
    std::string PrettyString() const override;
};

extern template class BasicTextEvent<MetaEventType::TextEvent>;
extern template class BasicTextEvent<MetaEventType::CopyrightNotice>;
extern template class BasicTextEvent<MetaEventType::TrackName>;
extern template class BasicTextEvent<MetaEventType::InstrumentName>;
extern template class BasicTextEvent<MetaEventType::Lyric>;
extern template class BasicTextEvent<MetaEventType::Marker>;
extern template class BasicTextEvent<MetaEventType::CuePoint>;

using TextEvent = BasicTextEvent<MetaEventType::TextEvent>;
using CopyrightNotice = BasicTextEvent<MetaEventType::CopyrightNotice>;
using TrackName = BasicTextEvent<MetaEventType::TrackName>;
using InstrumentName = BasicTextEvent<MetaEventType::InstrumentName>;
using Lyric = BasicTextEvent<MetaEventType::Lyric>;
using Marker = BasicTextEvent<MetaEventType::Marker>;
using CuePoint = BasicTextEvent<MetaEventType::CuePoint>;

// Names the channel of the meta events that follow; not a channel event.
class ChannelPrefix final : public MetaEvent
{
public:
    ChannelPrefix(std::uint32_t deltaTime, std::uint8_t channel) : MetaEvent(deltaTime), channel(channel) {}

    MetaEventType MetaType() const override { return MetaEventType::ChannelPrefix; }
    std::string PrettyString() const override;

    std::uint8_t Channel() const { return channel; }
    void SetChannel(std::uint8_t value) { channel = value; }

private:
    std::uint8_t channel = 0;
};

class EndOfTrackEvent final : public MetaEvent
{
public:
    explicit EndOfTrackEvent(std::uint32_t deltaTime) : MetaEvent(deltaTime) {}

    MetaEventType MetaType() const override { return MetaEventType::EndOfTrack; }
    std::string PrettyString() const override;
};

class TempoEvent final : public MetaEvent
{
public:
    TempoEvent(std::uint32_t deltaTime, std::uint32_t microsPerQn)
        : MetaEvent(deltaTime), microsPerQn(microsPerQn)
    {
    }

    MetaEventType MetaType() const override { return MetaEventType::TempoEvent; }
    std::string PrettyString() const override;

    // Microseconds per quarter note; 24 bits in files.
    std::uint32_t MicrosPerQn() const { return microsPerQn; }
    void SetMicrosPerQn(std::uint32_t value) { microsPerQn = value; }

private:
    std::uint32_t microsPerQn = 0;
};

class SmtpeOffset final : public MetaEvent
{
public:
    SmtpeOffset(std::uint32_t deltaTime, std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds,
                std::uint8_t frames, std::uint8_t frameHundredths)
        : MetaEvent(deltaTime), hours(hours), minutes(minutes), seconds(seconds), frames(frames),
          frameHundredths(frameHundredths)
    {
    }

    MetaEventType MetaType() const override { return MetaEventType::SmtpeOffset; }
    std::string PrettyString() const override;

    std::uint8_t Hours() const { return hours; }
    void SetHours(std::uint8_t value) { hours = value; }
    std::uint8_t Minutes() const { return minutes; }
    void SetMinutes(std::uint8_t value) { minutes = value; }
    std::uint8_t Seconds() const { return seconds; }
    void SetSeconds(std::uint8_t value) { seconds = value; }
    std::uint8_t Frames() const { return frames; }
    void SetFrames(std::uint8_t value) { frames = value; }
    std::uint8_t FrameHundredths() const { return frameHundredths; }
    void SetFrameHundredths(std::uint8_t value) { frameHundredths = value; }

private:
    std::uint8_t hours = 0;
    std::uint8_t minutes = 0;
    std::uint8_t seconds = 0;
    std::uint8_t frames = 0;
    std::uint8_t frameHundredths = 0;
};

class TimeSignature final : public MetaEvent
{
public:
    TimeSignature(std::uint32_t deltaTime, std::uint8_t numerator, std::uint8_t denominator,
                  std::uint8_t clocksPerTick, std::uint8_t thirtySecondNotesPer24Clocks)
        : MetaEvent(deltaTime), numerator(numerator), denominator(denominator), clocksPerTick(clocksPerTick),
          thirtySecondNotesPer24Clocks(thirtySecondNotesPer24Clocks)
    {
    }

    MetaEventType MetaType() const override { return MetaEventType::TimeSignature; }
    std::string PrettyString() const override;

    std::uint8_t Numerator() const { return numerator; }
    void SetNumerator(std::uint8_t value) { numerator = value; }
    // The power of two as stored in the file, not the note value.
    std::uint8_t Denominator() const { return denominator; }
    void SetDenominator(std::uint8_t value) { denominator = value; }
    std::uint8_t ClocksPerTick() const { return clocksPerTick; }
    void SetClocksPerTick(std::uint8_t value) { clocksPerTick = value; }
    std::uint8_t ThirtySecondNotesPer24Clocks() const { return thirtySecondNotesPer24Clocks; }
    void SetThirtySecondNotesPer24Clocks(std::uint8_t value) { thirtySecondNotesPer24Clocks = value; }

private:
    std::uint8_t numerator = 0;
    std::uint8_t denominator = 0;
    std::uint8_t clocksPerTick = 0;
    std::uint8_t thirtySecondNotesPer24Clocks = 0;
};

class KeySignature final : public MetaEvent
{
public:
    KeySignature(std::uint32_t deltaTime, std::uint8_t sharps, std::uint8_t tonality)
        : MetaEvent(deltaTime), sharps(sharps), tonality(tonality)
    {
    }

    MetaEventType MetaType() const override { return MetaEventType::KeySignature; }
    std::string PrettyString() const override;

    // The file's bytes unchanged.
    std::uint8_t Sharps() const { return sharps; }
    void SetSharps(std::uint8_t value) { sharps = value; }
    std::uint8_t Tonality() const { return tonality; }
    void SetTonality(std::uint8_t value) { tonality = value; }

private:
    std::uint8_t sharps = 0;
    std::uint8_t tonality = 0;
};

class SequencerSpecificEvent final : public MetaEvent
{
public:
    SequencerSpecificEvent(std::uint32_t deltaTime, std::vector<std::uint8_t> data)
        : MetaEvent(deltaTime), data(std::move(data))
    {
    }

    MetaEventType MetaType() const override { return MetaEventType::SequencerSpecific; }
    std::string PrettyString() const override;

    const std::vector<std::uint8_t>& Data() const { return data; }
    void SetData(std::vector<std::uint8_t> value) { data = std::move(value); }

private:
    std::vector<std::uint8_t> data;
};

// Every system-exclusive event, whatever status byte it was read with. Data
// starts with 0xF0 for an event read with that status, and holds the bytes
// alone for the other statuses (0xF1 to 0xFE).
class SysexEvent final : public IMidiMessage
{
public:
    SysexEvent(std::uint32_t deltaTime, std::vector<std::uint8_t> sysexData)
        : IMidiMessage(deltaTime), data(std::move(sysexData))
    {
    }

    EventType Type() const override { return EventType::SysexRaw; }
    std::string PrettyString() const override;

    const std::vector<std::uint8_t>& Data() const { return data; }
    void SetData(std::vector<std::uint8_t> value) { data = std::move(value); }

private:
    std::vector<std::uint8_t> data;
};

} // namespace Midora::Events
