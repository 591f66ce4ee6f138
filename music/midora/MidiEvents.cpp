/*
 * Turns events into one-line text for logs. Events made of plain numbers go through the local
 * Describe, which lists their fields in one layout, while the others build their own string. The
 * text events share one template body that takes its label from the template argument. Fields are
 * printed as stored, so raw file encodings show through, and nothing is checked or changed.
 */
#include "music/midora/MidiEvents.h"

#include "music/midora/MidiExceptions.h"

#include <initializer_list>

namespace Midora::Events
{

namespace
{

// "Name: a b c" with the numbers in decimal.
std::string Describe(const char* name, std::initializer_list<unsigned> values)
{
    std::string text = name;
    text += ":";
    for (const unsigned value : values)
    {
        // The initializer list widens byte fields to unsigned, so a NoteOn on channel 0 with key
        // 60 and velocity 100 reads "NoteOn: 0 60 100".
        text += " " + std::to_string(value);
    }
    return text;
}

constexpr const char* TextEventName(MetaEventType kind)
{
    switch (kind)
    {
    case MetaEventType::TextEvent:
        return "TextEvent";
    case MetaEventType::CopyrightNotice:
        return "CopyrightNotice";
    case MetaEventType::TrackName:
        return "TrackName";
    case MetaEventType::InstrumentName:
        return "InstrumentName";
    case MetaEventType::Lyric:
        return "Lyric";
    case MetaEventType::Marker:
        return "Marker";
    // CuePoint shares the default, so a kind instantiated below without its own case would be
    // labelled CuePoint too.
    default:
        return "CuePoint";
    }
}

} // namespace

void MetaEvent::SetMetaType(MetaEventType)
{
    // The declaration is [[noreturn]], so this body must not return normally.
    throw NotImplementedException("The type of a meta event cannot be changed.");
}

std::string NoteOffEvent::PrettyString() const
{
    return Describe("NoteOff", {Channel(), key, velocity});
}

std::string NoteOnEvent::PrettyString() const
{
    return Describe("NoteOn", {Channel(), key, velocity});
}

std::string NotePressureEvent::PrettyString() const
{
    return Describe("NotePressure", {Channel(), key, pressure});
}

std::string ControllerEvent::PrettyString() const
{
    return Describe("Controller", {Channel(), controller, value});
}

std::string ProgramChgEvent::PrettyString() const
{
    return Describe("ProgramChg", {Channel(), program});
}

std::string ChannelPressureEvent::PrettyString() const
{
    return Describe("ChannelPressure", {Channel(), pressure});
}

std::string PitchBendEvent::PrettyString() const
{
    // The bend is the raw 16-bit pair, so data bytes 0 and 64 print as 16384.
    return Describe("PitchBend", {Channel(), bend});
}

std::string SequenceNumber::PrettyString() const
{
    return Describe("SequenceNumber", {number});
}

template <MetaEventType Kind> std::string BasicTextEvent<Kind>::PrettyString() const
{
    return std::string(TextEventName(Kind)) + ": " + Text();
}

// The template body of PrettyString is visible only in this source file, so a new text kind needs
// an instantiation here or its uses fail to link.
template class BasicTextEvent<MetaEventType::TextEvent>;
template class BasicTextEvent<MetaEventType::CopyrightNotice>;
template class BasicTextEvent<MetaEventType::TrackName>;
template class BasicTextEvent<MetaEventType::InstrumentName>;
template class BasicTextEvent<MetaEventType::Lyric>;
template class BasicTextEvent<MetaEventType::Marker>;
template class BasicTextEvent<MetaEventType::CuePoint>;

std::string ChannelPrefix::PrettyString() const
{
    return Describe("ChannelPrefix", {channel});
}

std::string EndOfTrackEvent::PrettyString() const
{
    return "EndOfTrack";
}

std::string TempoEvent::PrettyString() const
{
    return Describe("TempoEvent", {microsPerQn});
}

std::string SmtpeOffset::PrettyString() const
{
    return "SmtpeOffset: " + std::to_string(hours) + ":" + std::to_string(minutes) + ":" +
           std::to_string(seconds) + "::" + std::to_string(frames) + "." + std::to_string(frameHundredths);
}

std::string TimeSignature::PrettyString() const
{
    // The denominator is the stored power, so 6/8 prints as 6/3.
    return "TimeSignature: " + std::to_string(numerator) + "/" + std::to_string(denominator) + " @ " +
           std::to_string(clocksPerTick) + ", " + std::to_string(thirtySecondNotesPer24Clocks);
}

std::string KeySignature::PrettyString() const
{
    return "KeySignature: " + std::to_string(sharps) + " sharps, " + std::to_string(tonality) + " tonality";
}

std::string SequencerSpecificEvent::PrettyString() const
{
    return "SequencerSpecificEvent: " + std::to_string(data.size()) + " bytes";
}

std::string SysexEvent::PrettyString() const
{
    // The count includes the leading 0xF0 when the event holds one.
    return "Sysex: " + std::to_string(data.size()) + " bytes";
}

} // namespace Midora::Events
