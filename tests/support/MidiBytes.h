/*
 * Small helpers return byte vectors that larger ones join: events go into Track, and Track and
 * Header both go through Chunk for a tag and length. Lengths come from the bodies, but the track
 * count and the closing EndOfTrack are the caller's to supply.
 */
#pragma once
// Builds Standard MIDI File bytes piece by piece, so reader tests state the
// exact bytes they feed in.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace TestSupport::Midi
{

using Bytes = std::vector<std::uint8_t>;

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// A variable-length quantity.
inline Bytes Vlq(std::uint32_t value)
{
    Bytes bytes{static_cast<std::uint8_t>(value & 0x7Fu)};
    // Seven-bit groups go in front, lowest first, and all but the last byte carry the high bit:
    // 200 becomes 0x81 0x48. Zero still gives one byte.
    while ((value >>= 7) != 0)
    {
        bytes.insert(bytes.begin(), static_cast<std::uint8_t>((value & 0x7Fu) | 0x80u));
    }
    return bytes;
}

// High byte first, dropping bits above 16: 480 becomes 0x01 0xE0.
inline Bytes U16(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

inline Bytes U32(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// A chunk: its four-letter tag, the body's length and the body.
inline Bytes Chunk(const std::string& tag, const Bytes& body)
{
    // The length counts the body alone, without the tag or the length field.
    return Join({Bytes(tag.begin(), tag.end()), U32(static_cast<std::uint32_t>(body.size())), body});
}

inline Bytes Header(std::uint16_t format, std::uint16_t tracks, std::uint16_t division)
{
    return Chunk("MThd", Join({U16(format), U16(tracks), U16(division)}));
}

inline Bytes Track(std::initializer_list<Bytes> events)
{
    return Chunk("MTrk", Join(events));
}

// A delta time followed by the event's bytes.
inline Bytes Event(std::uint32_t delta, const Bytes& bytes)
{
    return Join({Vlq(delta), bytes});
}

inline Bytes Meta(std::uint32_t delta, std::uint8_t type, const Bytes& data)
{
    // The length is itself variable-length and leaves out the type byte.
    return Join({Vlq(delta), {0xFF, type}, Vlq(static_cast<std::uint32_t>(data.size())), data});
}

inline Bytes Tempo(std::uint32_t delta, std::uint32_t microsPerQn)
{
    // Three bytes, highest first: 500000 becomes 0x07 0xA1 0x20.
    return Meta(delta, 0x51,
                {static_cast<std::uint8_t>(microsPerQn >> 16), static_cast<std::uint8_t>(microsPerQn >> 8),
                 static_cast<std::uint8_t>(microsPerQn)});
}

inline Bytes NoteOn(std::uint32_t delta, std::uint8_t channel, std::uint8_t key, std::uint8_t velocity = 100)
{
    // The channel fills the low four bits, so 9 gives 0x99; above 15 it would alter the message
    // kind.
    return Event(delta, {static_cast<std::uint8_t>(0x90 | channel), key, velocity});
}

inline Bytes NoteOff(std::uint32_t delta, std::uint8_t channel, std::uint8_t key)
{
    return Event(delta, {static_cast<std::uint8_t>(0x80 | channel), key, 0});
}

inline Bytes EndOfTrack(std::uint32_t delta = 0)
{
    return Meta(delta, 0x2F, {});
}

} // namespace TestSupport::Midi
