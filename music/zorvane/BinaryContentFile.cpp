/*
 * Turns the bytes of a MIDI file into a header and one list of events per track, and can merge
 * those lists into a single timeline. The constructor runs Parse, which cuts out each track's
 * bytes for ParseTrack; that walks the events and leaves meta events to ReadMetaEvent. The read
 * helpers throw on a position past the end, and the constructor wraps the error. Nothing kept
 * points into the source bytes, since texts and raw data are copied. Merging happens later, on
 * request, from the finished tracks.
 */
#include "music/zorvane/BinaryContentFile.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace Zorvane::Synth::BinaryContent
{

using namespace BinaryContentHelper;

namespace
{

constexpr const char* TruncatedMessage = "Content data ends inside an event";

// Kinds of the running status: a channel kind is its status high nibble.
constexpr std::uint8_t NoKind = 0x00;
constexpr std::uint8_t SysExKind = 0xF0;
constexpr std::uint8_t MetaKind = 0xFF;

std::uint8_t At(std::span<const std::uint8_t> data, std::size_t index)
{
    if (index >= data.size())
    {
        throw std::out_of_range(TruncatedMessage);
    }
    return data[index];
}

// Returns a view into data, not a copy. The count is compared with what is left after start,
// because start + count could wrap around and pass the check. A start equal to the size is valid
// with a count of 0.
std::span<const std::uint8_t> Slice(std::span<const std::uint8_t> data, std::size_t start, std::size_t count)
{
    if (start > data.size() || count > data.size() - start)
    {
        throw std::out_of_range(TruncatedMessage);
    }
    return data.subspan(start, count);
}

std::string Text(std::span<const std::uint8_t> data, std::size_t start, std::size_t count)
{
    const auto bytes = Slice(data, start, count);
    return std::string(bytes.begin(), bytes.end());
}

bool HasTag(std::span<const std::uint8_t> bytes, std::string_view tag)
{
    return std::equal(bytes.begin(), bytes.end(), tag.begin(), tag.end(),
                      [](std::uint8_t b, char c) { return b == static_cast<std::uint8_t>(c); });
}

// Moves position only after Slice has accepted the bytes, so it is unchanged when the read throws.
// More than 4 bytes would push the first ones out of the 32-bit value. Example: 00 00 01 E0 gives
// 480.
std::uint32_t ReadBigEndian(std::span<const std::uint8_t> data, std::size_t& position, std::size_t count)
{
    std::uint32_t value = 0;
    for (const std::uint8_t b : Slice(data, position, count))
    {
        value = (value << 8) | b;
    }
    position += count;
    return value;
}

// Values from 0x8000 up come out negative: FF FF gives -1.
std::int16_t ReadInt16(std::span<const std::uint8_t> data, std::size_t& position)
{
    return static_cast<std::int16_t>(ReadBigEndian(data, position, 2));
}

void AddUnique(std::vector<std::uint8_t>& list, std::uint8_t value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
    {
        list.push_back(value);
    }
}

// Stores the same values twice, as plain bytes and as Parameters. The channel takes Parameters[0],
// so parameter1 is Parameters[1] and parameter2 is Parameters[2].
void StoreKeyAndValue(BinaryContentEvent& event, MidiChannelEvent kind, std::uint8_t channel,
                      std::uint8_t first, std::uint8_t second)
{
    event.midiChannelEvent = kind;
    event.channel = channel;
    event.parameter1 = first;
    event.parameter2 = second;
    event.Parameters[0] = std::uint32_t{channel};
    event.Parameters[1] = std::uint32_t{first};
    event.Parameters[2] = std::uint32_t{second};
}

// Channel events whose values are not used: the data bytes must be there,
// and the position moves past them.
std::size_t StoreKindOnly(std::span<const std::uint8_t> data, std::size_t p, std::size_t dataBytes,
                          BinaryContentEvent& event, MidiChannelEvent kind, std::uint8_t channel)
{
    // Called only for its bounds check; the view is dropped.
    Slice(data, p + 1, dataBytes);
    event.midiChannelEvent = kind;
    event.channel = channel;
    return p + 1 + dataBytes;
}

// Reads the meta event whose type byte is at p + 1 and returns the position
// after it. The length is a variable-length value, as the file format has it.
std::size_t ReadMetaEvent(std::span<const std::uint8_t> data, std::size_t p, BinaryContentEvent& event,
                          BinaryContentTrack& track)
{
    const std::uint8_t type = At(data, p + 1);
    std::size_t lengthBytes = 0;
    const std::uint32_t m = BinaryContentFile::ReadDeltaTime(data, p + 2, lengthBytes);
    const std::size_t start = p + 2 + lengthBytes;
    // Types that return end skip m bytes, however many they stored; the cases that return another
    // position fix their own data size.
    const std::size_t end = start + m;

    switch (type)
    {
    case 0x00:
        event.midiMetaEvent = MidiMetaEvent::Sequence_Number;
        return end;
    case 0x01:
    case 0x02:
    case 0x03:
        event.midiMetaEvent = type == 0x01   ? MidiMetaEvent::Text_Event
                              : type == 0x02 ? MidiMetaEvent::Copyright_Notice
                                             : MidiMetaEvent::Sequence_Or_Track_Name;
        // Keeps only the low byte of the length, so 300 becomes 44; Parameters[0] holds it in
        // full.
        event.parameter1 = static_cast<std::uint8_t>(m);
        event.Parameters[0] = m;
        event.Parameters[1] = Text(data, start, m);
        if (type == 0x03)
        {
            track.trackName = std::get<std::string>(event.Parameters[1]);
        }
        return end;
    case 0x04:
    case 0x07:
        event.midiMetaEvent = type == 0x04 ? MidiMetaEvent::Instrument_Name : MidiMetaEvent::Cue_Point;
        event.Parameters[0] = Text(data, start, m);
        return end;
    case 0x05:
        event.midiMetaEvent = MidiMetaEvent::Lyric_Text;
        // The track keeps just its latest lyric, while each event keeps its own text.
        track.lyricText = Text(data, start, m);
        event.Parameters[0] = track.lyricText;
        return end;
    case 0x06:
        event.midiMetaEvent = MidiMetaEvent::Marker_Text;
        track.markerText = Text(data, start, m);
        event.Parameters[0] = track.markerText;
        return end;
    case 0x20:
        event.midiMetaEvent = MidiMetaEvent::Midi_Channel_Prefix_Assignment;
        event.parameter1 = static_cast<std::uint8_t>(m);
        event.Parameters[0] = m;
        event.Parameters[1] = std::uint32_t{At(data, start)};
        // The position moves by this one byte, not by m.
        return start + 1;
    case 0x2F:
        event.midiMetaEvent = MidiMetaEvent::End_of_Track;
        // Does not end the parsing: ParseTrack goes on as long as its data has bytes left.
        return start;
    case 0x51:
    {
        // A tempo always takes three data bytes, whatever its length says.
        std::size_t position = start;
        event.midiMetaEvent = MidiMetaEvent::Tempo;
        // Microseconds per quarter note: 07 A1 20 gives 500000.
        event.Parameters[0] = ReadBigEndian(data, position, 3);
        event.Parameters[4] = m;
        return position;
    }
    case 0x54:
    case 0x58:
    case 0x59:
    {
        event.midiMetaEvent = type == 0x54   ? MidiMetaEvent::Smpte_Offset
                              : type == 0x58 ? MidiMetaEvent::Time_Signature
                                             : MidiMetaEvent::Key_Signature;
        const auto values = Slice(data, start, std::min<std::size_t>(m, 4));
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            event.Parameters[i] = std::uint32_t{values[i]};
        }
        return end;
    }
    case 0x7F:
    {
        event.midiMetaEvent = MidiMetaEvent::Sequencer_Specific_Event;
        event.Parameters[4] = m;
        const auto bytes = Slice(data, start, m);
        event.Parameters[0] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
        return end;
    }
    default:
        // Unknown meta types are kept as events of no kind and skipped.
        return end;
    }
}

} // namespace

void BinaryContentHeader::setMidiFormat(int format)
{
    // Any other value leaves MidiFormat as it was, which is SingleTrack for a new header.
    if (format >= 0 && format <= 2)
    {
        MidiFormat = static_cast<BinaryContentHelper::MidiFormat>(format);
    }
}

// Any standard exception from Parse becomes the nested cause of one error, and
// std::rethrow_if_nested gets it back. As the constructor throws, the caller never holds a
// half-filled object.
BinaryContentFile::BinaryContentFile(std::span<const std::uint8_t> byteArray)
{
    try
    {
        Parse(byteArray);
    }
    catch (const std::exception&)
    {
        std::throw_with_nested(std::runtime_error("Midi Failed to Load!"));
    }
}

// Parsing does not call this: a tempo event is only stored, and BPM and MPQN keep their defaults
// until the caller passes a value here. The division drops the fraction, so 500000 gives 120 and
// 700000 gives 85.
void BinaryContentFile::MicroSecondsPerQuarterNote(std::uint32_t value)
{
    MPQN = value;
    BPM = value == 0 ? 0 : 60000000u / value;
}

// Each byte shifts the value by 7 bits and adds its low 7 bits; a clear bit 7 ends it. Example: 83
// 60 gives 3 * 128 + 96 = 480 with numOfBytes 2. numOfBytes is set only on success, and data that
// ends early throws from At instead.
std::uint32_t BinaryContentFile::ReadDeltaTime(std::span<const std::uint8_t> data, std::size_t currentIndex,
                                               std::size_t& numOfBytes)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
    {
        const std::uint8_t b = At(data, currentIndex + i);
        value = (value << 7) | (b & 0x7Fu);
        if ((b & 0x80) == 0)
        {
            numOfBytes = i + 1;
            return value;
        }
    }
    throw std::invalid_argument("Invalid Var Int");
}

void BinaryContentFile::Parse(std::span<const std::uint8_t> bytes)
{
    std::size_t position = 0;
    if (!HasTag(Slice(bytes, position, 4), "MThd"))
    {
        throw std::runtime_error("Not a valid midi file!");
    }
    position += 4;
    // The header length is not used: the header is always read as 14 bytes.
    ReadBigEndian(bytes, position, 4);
    mheader.setMidiFormat(ReadInt16(bytes, position));
    const int trackCount = ReadInt16(bytes, position);
    const std::uint16_t division = static_cast<std::uint16_t>(ReadInt16(bytes, position));
    // 01 E0 gives 480 ticks per quarter note. The result can be 0, so code that divides by it must
    // check first.
    mheader.deltaTicksPerQuarterNote = division & 0x7FFF;
    mheader.TimeFormat =
        (division & 0x8000) != 0 ? MidiTimeFormat::FamesPerSecond : MidiTimeFormat::TicksPerBeat;

    for (int i = 0; i < trackCount; ++i)
    {
        // Chunks of another type are not skipped; one in place of a track fails the load.
        if (!HasTag(Slice(bytes, position, 4), "MTrk"))
        {
            throw std::runtime_error("Invalid track!");
        }
        position += 4;
        const std::uint32_t length = ReadBigEndian(bytes, position, 4);
        // The cut keeps a faulty event from reading into the next chunk, and position moves by the
        // chunk length, not by what ParseTrack used.
        const auto data = Slice(bytes, position, length);
        position += length;
        tracks.push_back(ParseTrack(data));
    }
}

// Here c is the position of the next delta time, and each event moves it past itself. Example: 00
// 90 3C 64 60 3C 00 gives a Note_On at tick 0 with key 60 and velocity 100, after which c is 4.
// The next delta is 96; 3C has bit 7 clear, so it is data under the running status 0x90, and
// velocity 0 makes it a Note_Off at tick 96.
BinaryContentTrack BinaryContentFile::ParseTrack(std::span<const std::uint8_t> data)
{
    BinaryContentTrack track;
    // Both lists start with program 0, so 0 is listed even when no Program_Change selects it.
    track.programs.push_back(0);
    track.drumPrograms.push_back(0);

    std::uint8_t runningKind = NoKind;
    std::uint8_t runningChannel = 0;
    std::uint64_t fromStart = 0;
    std::size_t c = 0;
    while (c < data.size())
    {
        BinaryContentEvent event;
        std::size_t deltaBytes = 0;
        const std::uint32_t delta = ReadDeltaTime(data, c, deltaBytes);
        c += deltaBytes;
        fromStart += delta;
        track.totalTime += delta;
        event.sampleTime = delta;
        event.deltaTime = delta;
        event.deltaTimeFromStart = fromStart;

        // With a status byte p is its position; with running status p is the
        // position before the first data byte, so data always starts at p + 1.
        std::size_t p = c;
        const std::uint8_t status = At(data, c);
        if ((status & 0x80) != 0)
        {
            // 0xFF is tested first because it also satisfies the 0xF0 test.
            runningKind = status == 0xFF ? MetaKind : status >= 0xF0 ? SysExKind : (status & 0xF0);
            runningChannel = status & 0x0F;
        }
        else if (runningKind == NoKind)
        {
            throw std::runtime_error("Missing status byte!");
        }
        else
        {
            // The delta time took at least one byte, so c is at least 1 and this cannot wrap.
            p = c - 1;
        }

        const std::uint8_t channel = runningChannel;
        switch (runningKind)
        {
        case 0x80:
            StoreKeyAndValue(event, MidiChannelEvent::Note_Off, channel, At(data, p + 1), At(data, p + 2));
            c = p + 3;
            break;
        case 0x90:
        {
            const std::uint8_t velocity = At(data, p + 2);
            StoreKeyAndValue(event, velocity == 0 ? MidiChannelEvent::Note_Off : MidiChannelEvent::Note_On,
                             channel, At(data, p + 1), velocity);
            ++track.notesPlayed;
            c = p + 3;
            break;
        }
        case 0xA0:
            c = StoreKindOnly(data, p, 2, event, MidiChannelEvent::Note_Aftertouch, channel);
            break;
        case 0xB0:
            StoreKeyAndValue(event, MidiChannelEvent::Controller, channel, At(data, p + 1), At(data, p + 2));
            c = p + 3;
            break;
        case 0xC0:
        {
            const std::uint8_t program = At(data, p + 1);
            event.midiChannelEvent = MidiChannelEvent::Program_Change;
            event.channel = channel;
            // Channel 9, counted from 0, is the percussion channel of General MIDI. The program
            // goes only into the track's list, not into the event.
            AddUnique(channel == 9 ? track.drumPrograms : track.programs, program);
            c = p + 2;
            break;
        }
        case 0xD0:
            c = StoreKindOnly(data, p, 1, event, MidiChannelEvent::Channel_Aftertouch, channel);
            break;
        case 0xE0:
            c = StoreKindOnly(data, p, 2, event, MidiChannelEvent::Pitch_Bend, channel);
            break;
        case SysExKind:
        {
            // Skipped up to its closing 0xF7; the scan starts at the status
            // byte, so an 0xF7 status ends at itself.
            const auto rest = data.subspan(p);
            const auto close = std::find(rest.begin(), rest.end(), std::uint8_t{0xF7});
            if (close == rest.end())
            {
                throw std::out_of_range(TruncatedMessage);
            }
            // Example: F0 7E 09 F7 at p = 10 closes at offset 3, so c becomes 14. The bytes are
            // not stored, and the event stays None in both kinds.
            c = p + static_cast<std::size_t>(close - rest.begin()) + 1;
            break;
        }
        default:
            c = ReadMetaEvent(data, p, event, track);
            break;
        }
        track.midiEvents.push_back(std::move(event));
    }
    return track;
}

// The merged track is kept: a later change to tracks shows only once CombineTracks is called
// again.
const std::optional<BinaryContentTrack>& BinaryContentFile::CombinedTrack()
{
    if (!combinedTrack)
    {
        CombineTracks();
    }
    return combinedTrack;
}

void BinaryContentFile::CombineTracks()
{
    if (tracks.empty())
    {
        return;
    }
    // A single track is already the whole song.
    if (tracks.size() == 1)
    {
        combinedTrack = tracks.front();
        return;
    }

    // The track name, lyric and marker texts are not merged and stay empty here, unlike in the
    // single-track copy above.
    BinaryContentTrack combined;
    // The pointers refer to the events inside tracks, which must not change until the copies are
    // made.
    std::vector<std::pair<std::uint64_t, const BinaryContentEvent*>> timed;
    for (const BinaryContentTrack& track : tracks)
    {
        for (const std::uint8_t program : track.programs)
        {
            AddUnique(combined.programs, program);
        }
        for (const std::uint8_t program : track.drumPrograms)
        {
            AddUnique(combined.drumPrograms, program);
        }
        combined.notesPlayed += track.notesPlayed;
        for (const BinaryContentEvent& event : track.midiEvents)
        {
            timed.emplace_back(event.deltaTimeFromStart, &event);
        }
    }
    // Stable, so events of one tick keep track order and then file order.
    std::stable_sort(timed.begin(), timed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    std::uint64_t previous = 0;
    combined.midiEvents.reserve(timed.size());
    // Example: ticks 0 and 96 in one track and 48 in another give sampleTime 0, 48 and 48, and
    // totalTime 96.
    for (const auto& [tick, event] : timed)
    {
        BinaryContentEvent& copy = combined.midiEvents.emplace_back(*event);
        // The cast loses nothing: the event's predecessor in its own track was already handled, so
        // the gap is at most its own deltaTime.
        copy.sampleTime = static_cast<std::uint32_t>(tick - previous);
        combined.totalTime += tick - previous;
        previous = tick;
    }
    combinedTrack = std::move(combined);
}

// Both kinds are compared, so a search for tempo passes None as the channel kind. None for both
// finds system-exclusive events and meta events of unknown type. The result holds copies.
std::vector<BinaryContentEvent> BinaryContentFile::getAllMidiEventsofType(MidiChannelEvent eventChannelType,
                                                                          MidiMetaEvent eventMetaType,
                                                                          bool isRequireOriginal) const
{
    std::vector<BinaryContentEvent> found;
    const auto collect = [&](const BinaryContentTrack& track)
    {
        for (const BinaryContentEvent& event : track.midiEvents)
        {
            if (event.midiChannelEvent == eventChannelType && event.midiMetaEvent == eventMetaType)
            {
                found.push_back(event);
            }
        }
    };
    if (combinedTrack && !isRequireOriginal)
    {
        collect(*combinedTrack);
    }
    else
    {
        for (const BinaryContentTrack& track : tracks)
        {
            collect(track);
        }
    }
    return found;
}

} // namespace Zorvane::Synth::BinaryContent
