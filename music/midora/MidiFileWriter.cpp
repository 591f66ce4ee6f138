/*
 * Serialises a MidiFile event by event, the counterpart of the reader. WriteSMF writes the header,
 * then builds each track in a memory buffer through writeMessage, so that the chunk's length is
 * known before its events go out. writeMessage writes the delta time and branches on the event
 * type; channel events share WriteChannelStatus, and meta events go to WriteMeta. The running
 * status is passed by reference through these calls and must start at 0 for each track. Exceptions
 * from any of these steps end up in WriteSMF, which turns them into its result.
 */
#include "music/midora/MidiFileWriter.h"

#include "music/midora/MidiExceptions.h"
#include "music/midora/StreamExtensions.h"

#include <array>
#include <exception>

namespace Midora
{

namespace
{

using SE = StreamExtensions;
using namespace Events;

// Takes exactly four characters and no terminator.
void WriteTag(Stream& s, const char* tag)
{
    s.Write(reinterpret_cast<const std::uint8_t*>(tag), 4);
}

// Each argument is cut to its low 8 bits, and the whole group goes out in a single Write.
template <typename... Bytes> void WriteBytes(Stream& s, Bytes... bytes)
{
    const std::array<std::uint8_t, sizeof...(Bytes)> data{static_cast<std::uint8_t>(bytes)...};
    s.Write(data.data(), data.size());
}

void WriteChannelStatus(const IMidiEvent& e, Stream& s, std::uint8_t& runningStatus)
{
    // The numeric value of a channel event's type supplies the upper four bits of the status byte,
    // so changing those enum values changes the file format.
    const auto status = static_cast<std::uint8_t>(e.Channel() | static_cast<std::uint8_t>(e.Type()));
    // After a status of 0x90, another event with 0x90 writes only its data bytes, while 0x91 is
    // written and becomes the new running status.
    if (status != runningStatus)
    {
        WriteBytes(s, status);
        runningStatus = status;
    }
}

void WriteData(Stream& s, const std::uint8_t* data, std::size_t count)
{
    SE::WriteMidiMultiByte(s, static_cast<std::uint32_t>(count));
    s.Write(data, count);
}

void WriteMeta(const MetaEvent& m, Stream& s)
{
    // The enum value of the meta type is itself the type byte in the file.
    WriteBytes(s, 0xFF, static_cast<std::uint8_t>(m.MetaType()));
    switch (m.MetaType())
    {
    case MetaEventType::SequenceNumber:
        // Lengths below 128 are a single byte as variable-length numbers, so the fixed sizes in
        // this switch are written directly.
        WriteBytes(s, 2);
        SE::WriteBE(s, static_cast<const SequenceNumber&>(m).Number());
        break;
    case MetaEventType::TextEvent:
    case MetaEventType::CopyrightNotice:
    case MetaEventType::TrackName:
    case MetaEventType::InstrumentName:
    case MetaEventType::Lyric:
    case MetaEventType::Marker:
    case MetaEventType::CuePoint:
    {
        // One ASCII byte per character, as the reader decodes them.
        std::string text = static_cast<const MetaTextEvent&>(m).Text();
        // Replaces one byte by one byte, so the length written below still matches; the event
        // keeps its own text, as this is a copy.
        for (char& c : text)
        {
            if (static_cast<unsigned char>(c) >= 0x80)
            {
                c = '?';
            }
        }
        WriteData(s, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        break;
    }
    case MetaEventType::ChannelPrefix:
        WriteBytes(s, 1, static_cast<const ChannelPrefix&>(m).Channel());
        break;
    case MetaEventType::EndOfTrack:
        WriteBytes(s, 0);
        break;
    case MetaEventType::TempoEvent:
        WriteBytes(s, 3);
        SE::WriteUInt24BE(s, static_cast<const TempoEvent&>(m).MicrosPerQn());
        break;
    case MetaEventType::SmtpeOffset:
    {
        const auto& e = static_cast<const SmtpeOffset&>(m);
        WriteBytes(s, 5, e.Hours(), e.Minutes(), e.Seconds(), e.Frames(), e.FrameHundredths());
        break;
    }
    case MetaEventType::TimeSignature:
    {
        const auto& e = static_cast<const TimeSignature&>(m);
        WriteBytes(s, 4, e.Numerator(), e.Denominator(), e.ClocksPerTick(), e.ThirtySecondNotesPer24Clocks());
        break;
    }
    case MetaEventType::KeySignature:
    {
        const auto& e = static_cast<const KeySignature&>(m);
        WriteBytes(s, 2, e.Sharps(), e.Tonality());
        break;
    }
    case MetaEventType::SequencerSpecific:
    {
        const auto& data = static_cast<const SequencerSpecificEvent&>(m).Data();
        WriteData(s, data.data(), data.size());
        break;
    }
    }
}

} // namespace

// Nothing is rolled back on failure: header and tracks already written stay in s, though a track
// whose event fails leaves only its tag there.
bool MidiFileWriter::WriteSMF(const MidiFile& f, Stream& s, const DoneCallback& isDone, std::string* failure)
{
    try
    {
        WriteTag(s, "MThd");
        // The argument's type selects the WriteBE overload and with it the field width: four bytes
        // here, two for the fields after it.
        SE::WriteBE(s, std::uint32_t{6});
        SE::WriteBE(s, static_cast<std::uint16_t>(f.Format()));
        SE::WriteBE(s, static_cast<std::uint16_t>(f.Tracks().size()));
        SE::WriteBE(s, f.TicksPerQN());
        for (const MidiTrack& track : f.Tracks())
        {
            WriteTag(s, "MTrk");
            MemoryStream buffer;
            // Three bytes per event is only a starting capacity, 300 for 100 events; the buffer
            // grows when they need more.
            buffer.Reserve(track.Messages().size() * 3);
            // Every track starts without a running status.
            std::uint8_t runningStatus = 0;
            for (const auto& message : track.Messages())
            {
                writeMessage(*message, buffer, runningStatus);
            }
            SE::WriteBE(s, static_cast<std::uint32_t>(buffer.Length()));
            s.Write(buffer.Bytes().data(), buffer.Bytes().size());
        }
    }
    catch (const std::exception& e)
    {
        // Set before the callback runs, so the message is already available inside it.
        if (failure != nullptr)
        {
            *failure = e.what();
        }
        if (isDone)
        {
            isDone(false);
        }
        return false;
    }
    // Outside the try block, so an exception thrown by the callback itself does not lead to a
    // second call with false.
    if (isDone)
    {
        isDone(true);
    }
    return true;
}

// Each case casts by the type tag alone, without a runtime check, so an event's Type must match
// its class.
void MidiFileWriter::writeMessage(const IMidiMessage& m, Stream& s, std::uint8_t& runningStatus)
{
    SE::WriteMidiMultiByte(s, m.DeltaTime());
    switch (m.Type())
    {
    case EventType::NoteOff:
    {
        const auto& e = static_cast<const NoteOffEvent&>(m);
        WriteChannelStatus(e, s, runningStatus);
        WriteBytes(s, e.Key(), e.Velocity());
        return;
    }
    case EventType::NoteOn:
    {
        const auto& e = static_cast<const NoteOnEvent&>(m);
        WriteChannelStatus(e, s, runningStatus);
        WriteBytes(s, e.Key(), e.Velocity());
        return;
    }
    case EventType::NotePresure:
    {
        const auto& e = static_cast<const NotePressureEvent&>(m);
        WriteChannelStatus(e, s, runningStatus);
        WriteBytes(s, e.Key(), e.Pressure());
        return;
    }
    case EventType::Controller:
    {
        const auto& e = static_cast<const ControllerEvent&>(m);
        WriteChannelStatus(e, s, runningStatus);
        WriteBytes(s, e.Controller(), e.Value());
        return;
    }
    case EventType::ProgramChange:
    {
        const auto& e = static_cast<const ProgramChgEvent&>(m);
        WriteChannelStatus(e, s, runningStatus);
        WriteBytes(s, e.Program());
        return;
    }
    case EventType::ChannelPressure:
    {
        const auto& e = static_cast<const ChannelPressureEvent&>(m);
        WriteChannelStatus(e, s, runningStatus);
        WriteBytes(s, e.Pressure());
        return;
    }
    case EventType::PitchBend:
    {
        const auto& e = static_cast<const PitchBendEvent&>(m);
        WriteChannelStatus(e, s, runningStatus);
        // Low 8 bits first: 0x4000 goes out as 00 40, the order in which the reader puts it
        // together.
        WriteBytes(s, e.Bend() & 0xFFu, e.Bend() >> 8);
        return;
    }
    case EventType::MetaEvent:
        // 0 equals no channel status, so the next channel event has to write its own.
        runningStatus = 0;
        WriteMeta(static_cast<const MetaEvent&>(m), s);
        return;
    case EventType::Sysex:
    case EventType::SysexRaw:
    {
        runningStatus = 0;
        const auto& data = static_cast<const SysexEvent&>(m).Data();
        // Data F0 7E F7 becomes F0 02 7E F7: the length leaves out the status. Empty Data must not
        // reach front() and takes the escape form with length 0.
        if (!data.empty() && data.front() == 0xF0)
        {
            WriteBytes(s, 0xF0);
            WriteData(s, data.data() + 1, data.size() - 1);
        }
        else
        {
            WriteBytes(s, 0xF7);
            WriteData(s, data.data(), data.size());
        }
        return;
    }
    }
    // Reached only by types without a case above; the delta time has already been written by then.
    throw InvalidDataException("Cannot write an event of type " + std::to_string(static_cast<int>(m.Type())) +
                               ".");
}

} // namespace Midora
