/*
 * Turns the bytes of a MIDI file into a MidiFile in one forward pass. FromStream checks the header
 * and calls readTrack once per announced track, which calls readMessage until the chunk's declared
 * length is used up; ReadMeta handles the events that start with 0xFF. The stream's position is
 * the state they share: each step must leave it on the first byte of the next item. Running status
 * and carried ticks live in readTrack's locals and end with the track. The StreamExtensions
 * readers return zeros at the end of the data, so the helpers here check the remaining length
 * first.
 */
#include "music/midora/MidiFileReader.h"

#include "music/midora/MidiExceptions.h"
#include "music/midora/StreamExtensions.h"

#include <array>
#include <cstring>
#include <string>
#include <utility>

namespace Midora
{

namespace
{

using SE = StreamExtensions;
using namespace Events;

const char* const HeaderError = "MIDI file did not begin with proper MIDI header.";

// Every fixed-width read goes through this check, so truncated data fails
// here instead of reading zeros.
void Require(Stream& stream, std::uint64_t count)
{
    // The sign is tested before the cast, since a negative remainder would turn into a huge
    // unsigned count and pass.
    const std::int64_t left = stream.Remaining();
    if (left < 0 || static_cast<std::uint64_t>(left) < count)
    {
        throw InvalidDataException("MIDI data ended unexpectedly at byte " +
                                   std::to_string(stream.Position()) + ": " + std::to_string(count) +
                                   " more bytes needed.");
    }
}

// Truncated data gives false here instead of an exception, so the caller chooses the error. The
// bytes read stay consumed either way, and tag must have at least four characters.
bool ReadTag(Stream& stream, const char* tag)
{
    std::array<std::uint8_t, 4> bytes{};
    return stream.Read(bytes.data(), bytes.size()) == bytes.size() && std::memcmp(bytes.data(), tag, 4) == 0;
}

template <std::size_t N> std::array<std::uint8_t, N> ReadFixed(Stream& stream)
{
    Require(stream, N);
    std::array<std::uint8_t, N> bytes{};
    stream.Read(bytes.data(), N);
    return bytes;
}

// ReadBytes shortens its result at the end of the stream, so without the check a cut-off event
// would come back with less data than it declared.
std::vector<std::uint8_t> ReadData(Stream& stream, std::uint32_t count)
{
    Require(stream, count);
    return SE::ReadBytes(stream, count);
}

std::string ReadAscii(Stream& stream, std::uint32_t count)
{
    std::vector<std::uint8_t> bytes = ReadData(stream, count);
    // Prefilled with '?', so bytes from 0x80 up need no branch of their own: 0x41 0xE9 becomes
    // "A?".
    std::string text(bytes.size(), '?');
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        if (bytes[i] < 0x80)
        {
            text[i] = static_cast<char>(bytes[i]);
        }
    }
    return text;
}

// Checking first makes an overlong skip fail as invalid data, like the reads, before SetPosition
// is asked to go past the end.
void Skip(Stream& stream, std::uint32_t count)
{
    Require(stream, count);
    stream.SetPosition(stream.Position() + count);
}

// The length found is appended to message, so the text has to end where a number fits.
void RequireLength(std::uint32_t length, std::uint32_t expected, const char* message)
{
    if (length != expected)
    {
        throw InvalidDataException(message + std::to_string(length));
    }
}

std::uint8_t Byte(Stream& stream)
{
    Require(stream, 1);
    return SE::ReadUInt8(stream);
}

// Expects the 0xFF status to be consumed already. Kinds of fixed size refuse any other declared
// length, because they read a fixed number of bytes and a mismatch would leave the position inside
// the event.
std::unique_ptr<IMidiMessage> ReadMeta(Stream& stream, std::uint32_t deltaTime)
{
    const std::uint8_t type = Byte(stream);
    const std::uint32_t length = SE::ReadMidiMultiByte(stream);
    switch (type)
    {
    case 0x00:
        RequireLength(length, 2, "Sequence number events must have 2 bytes of data; this one has ");
        Require(stream, 2);
        return std::make_unique<SequenceNumber>(deltaTime, SE::ReadUInt16BE(stream));
    case 0x01:
        return std::make_unique<TextEvent>(deltaTime, ReadAscii(stream, length));
    case 0x02:
        return std::make_unique<CopyrightNotice>(deltaTime, ReadAscii(stream, length));
    case 0x03:
        return std::make_unique<TrackName>(deltaTime, ReadAscii(stream, length));
    case 0x04:
        return std::make_unique<InstrumentName>(deltaTime, ReadAscii(stream, length));
    case 0x05:
        return std::make_unique<Lyric>(deltaTime, ReadAscii(stream, length));
    case 0x06:
        return std::make_unique<Marker>(deltaTime, ReadAscii(stream, length));
    case 0x07:
        return std::make_unique<CuePoint>(deltaTime, ReadAscii(stream, length));
    case 0x20:
        RequireLength(length, 1, "Channel prefix events must have 1 byte of data; this one has ");
        return std::make_unique<ChannelPrefix>(deltaTime, Byte(stream));
    case 0x2F:
        // Bytes declared by an end of track are not events: skip them.
        Skip(stream, length);
        return std::make_unique<EndOfTrackEvent>(deltaTime);
    case 0x51:
        RequireLength(length, 3, "Tempo events must have 3 bytes of data; this one has ");
        Require(stream, 3);
        // Microseconds per quarter note, highest byte first: 07 A1 20 gives 500000.
        return std::make_unique<TempoEvent>(deltaTime, SE::ReadUInt24BE(stream));
    case 0x54:
    {
        RequireLength(length, 5, "SMTPE Offset events must have 5 bytes of data; this one has ");
        // The bytes go into an array first because C++ does not fix the order in which the
        // arguments of one call are evaluated; separate reads in the argument list could swap
        // fields.
        const auto b = ReadFixed<5>(stream);
        return std::make_unique<SmtpeOffset>(deltaTime, b[0], b[1], b[2], b[3], b[4]);
    }
    case 0x58:
    {
        RequireLength(length, 4, "Time Signature events must have 4 bytes of data; this one has ");
        const auto b = ReadFixed<4>(stream);
        return std::make_unique<TimeSignature>(deltaTime, b[0], b[1], b[2], b[3]);
    }
    case 0x59:
    {
        RequireLength(length, 2, "Key Signature events must have 2 bytes of data; this one has ");
        const auto b = ReadFixed<2>(stream);
        return std::make_unique<KeySignature>(deltaTime, b[0], b[1]);
    }
    case 0x7F:
        return std::make_unique<SequencerSpecificEvent>(deltaTime, ReadData(stream, length));
    default:
        // The declared length lets an unknown kind be stepped over; null tells readTrack to keep
        // only its ticks.
        Skip(stream, length);
        return nullptr;
    }
}

} // namespace

MidiFile MidiFileReader::FromBytes(std::span<const std::uint8_t> bytes)
{
    MemoryStream stream(bytes);
    return FromStream(stream);
}

// Starts at the stream's current position and leaves it after the last track; whatever follows is
// not read.
MidiFile MidiFileReader::FromStream(Stream& stream)
{
    // The operands run left to right, so the length is read only once the tag matched and four
    // bytes are known to be there.
    if (!ReadTag(stream, "MThd") || stream.Remaining() < 4 || SE::ReadInt32BE(stream) != 6)
    {
        throw InvalidDataException(HeaderError);
    }
    // Covers the three 16-bit fields that follow: format, track count and division.
    Require(stream, 6);
    const std::uint16_t format = SE::ReadUInt16BE(stream);
    if (format >= 2)
    {
        throw NotSupportedException("MIDI format " + std::to_string(format) +
                                    " is not supported by this library.");
    }
    const std::uint16_t trackCount = SE::ReadUInt16BE(stream);
    std::vector<MidiTrack> tracks;
    tracks.reserve(trackCount);
    const std::uint16_t division = SE::ReadUInt16BE(stream);
    // Bit 15 marks a time-code division. 480 ticks per quarter note is 0x01E0, with the bit clear.
    if ((division & 0x8000u) != 0)
    {
        throw NotSupportedException("SMPTE delta time format is not supported by this library.");
    }
    // No tempo can time a note at 0 ticks per quarter note.
    if (division == 0)
    {
        throw InvalidDataException("MIDI division of 0 ticks per quarter note is not valid.");
    }
    for (std::uint16_t i = 0; i < trackCount; ++i)
    {
        tracks.push_back(readTrack(stream));
    }
    return MidiFile(static_cast<MidiFormat>(format), std::move(tracks), division);
}

MidiTrack MidiFileReader::readTrack(Stream& stream)
{
    if (!ReadTag(stream, "MTrk"))
    {
        throw InvalidDataException("MIDI track not recognized.");
    }
    Require(stream, 4);
    const std::uint32_t length = SE::ReadUInt32BE(stream);
    // A chunk that claims more bytes than the stream holds is refused before any of its events is
    // parsed.
    Require(stream, length);

    MidiTrack::MessageList messages;
    std::string name;
    std::int64_t totalTicks = 0;
    // Running status belongs to one track, so no file reads differently
    // because of what was read before it.
    std::uint8_t lastStatus = 0;
    // Ticks of skipped events that the next kept event has not taken yet.
    std::int64_t carried = 0;
    std::int64_t remaining = length;
    while (remaining > 0)
    {
        const std::int64_t start = stream.Position();
        std::uint32_t deltaTime = 0;
        std::unique_ptr<IMidiMessage> message = readMessage(stream, lastStatus, deltaTime);
        // Events vary in size, so the bytes used are measured by position; this counts the delta
        // time and skipped events too.
        remaining -= stream.Position() - start;
        totalTicks += deltaTime;
        // If a skipped event has 10 ticks and the next kept one 5, the kept event gets 15, carried
        // returns to 0 and totalTicks stands at 15.
        carried += deltaTime;
        if (carried > SE::MaxMidiMultiByte)
        {
            throw InvalidDataException("Skipped MIDI events carry more than " +
                                       std::to_string(SE::MaxMidiMultiByte) + " ticks onto the next event.");
        }
        if (!message)
        {
            continue;
        }
        // Replaces the delta time given at construction, which lacks the ticks of skipped events
        // before it.
        message->SetDeltaTime(static_cast<std::uint32_t>(carried));
        carried = 0;
        if (message->Type() == EventType::MetaEvent &&
            static_cast<const MetaEvent&>(*message).MetaType() == MetaEventType::TrackName)
        {
            // A later track name replaces an earlier one; without any, the name stays empty.
            name = static_cast<const TrackName&>(*message).Text();
        }
        messages.push_back(std::move(message));
    }
    return MidiTrack(std::move(messages), totalTicks, std::move(name));
}

std::unique_ptr<IMidiMessage> MidiFileReader::readMessage(Stream& stream, std::uint8_t& lastStatus,
                                                          std::uint32_t& deltaTime)
{
    deltaTime = SE::ReadMidiMultiByte(stream);
    std::uint8_t status = Byte(stream);
    if (status < 0x80)
    {
        // A data byte: the running status applies and the byte is read again as data.
        stream.SetPosition(stream.Position() - 1);
        status = lastStatus;
    }
    else if (status < 0xF0)
    {
        // Only channel statuses are remembered. Those from 0xF0 up leave the running status as it
        // was.
        lastStatus = status;
    }

    // Status 0x93 splits into kind 0x90 and channel 3.
    const std::uint8_t channel = status & 0x0Fu;
    switch (status & 0xF0u)
    {
    case 0x80:
    {
        const auto b = ReadFixed<2>(stream);
        return std::make_unique<NoteOffEvent>(deltaTime, channel, b[0], b[1]);
    }
    case 0x90:
    {
        const auto b = ReadFixed<2>(stream);
        return std::make_unique<NoteOnEvent>(deltaTime, channel, b[0], b[1]);
    }
    case 0xA0:
    {
        const auto b = ReadFixed<2>(stream);
        return std::make_unique<NotePressureEvent>(deltaTime, channel, b[0], b[1]);
    }
    case 0xB0:
    {
        const auto b = ReadFixed<2>(stream);
        return std::make_unique<ControllerEvent>(deltaTime, channel, b[0], b[1]);
    }
    case 0xC0:
        return std::make_unique<ProgramChgEvent>(deltaTime, channel, Byte(stream));
    case 0xD0:
        return std::make_unique<ChannelPressureEvent>(deltaTime, channel, Byte(stream));
    case 0xE0:
        Require(stream, 2);
        // The first data byte lands in the low 8 bits: 00 40 gives 0x4000. The writer splits the
        // value the same way, so it survives a round trip.
        return std::make_unique<PitchBendEvent>(deltaTime, channel, SE::ReadUInt16LE(stream));
    default:
        break;
    }

    if (status == 0xFF)
    {
        return ReadMeta(stream, deltaTime);
    }
    const std::uint32_t length = SE::ReadMidiMultiByte(stream);
    std::vector<std::uint8_t> data = ReadData(stream, length);
    if (status == 0xF0)
    {
        // The status is kept as the first data byte, because it is how the writer tells this form
        // from the escape form.
        data.insert(data.begin(), 0xF0);
    }
    return std::make_unique<SysexEvent>(deltaTime, std::move(data));
}

} // namespace Midora
