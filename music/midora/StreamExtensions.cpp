/*
 * Converts between stream bytes and numbers or strings, for fixed widths in both byte orders and
 * for MIDI's variable-length numbers. Fixed-width reads fetch an array and assemble it by shifts,
 * which gives the same result on any host byte order. Little-endian writes take the value apart by
 * shifts, and the WriteBE overloads reverse the value and reuse them. Fixed-width reads do not
 * report the end of the stream, so a caller that must notice truncation checks Remaining first;
 * ReadMidiMultiByte throws instead.
 */
#include "music/midora/StreamExtensions.h"

#include "music/midora/MidiExceptions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

namespace Midora
{

namespace
{

// Bytes missing at the end of the stream stay zero.
template <std::size_t N> std::array<std::uint8_t, N> ReadFixed(Stream& s)
{
    std::array<std::uint8_t, N> bytes{};
    s.Read(bytes.data(), N);
    return bytes;
}

// Starts at the last byte, the most significant one: 34 12 gives 0x1234. The condition tests i
// before lowering it, so the unsigned index stops after 0.
template <std::size_t N> std::uint64_t FromLE(const std::array<std::uint8_t, N>& bytes)
{
    std::uint64_t value = 0;
    for (std::size_t i = N; i-- > 0;)
    {
        value = (value << 8) | bytes[i];
    }
    return value;
}

// The first byte ends up most significant: 12 34 gives 0x1234.
template <std::size_t N> std::uint64_t FromBE(const std::array<std::uint8_t, N>& bytes)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < N; ++i)
    {
        value = (value << 8) | bytes[i];
    }
    return value;
}

// Writes the low N bytes and drops the bits above them.
template <std::size_t N> void WriteLEBytes(Stream& s, std::uint64_t value)
{
    std::array<std::uint8_t, N> bytes{};
    for (std::size_t i = 0; i < N; ++i)
    {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    s.Write(bytes.data(), N);
}

// Copies bit 23 into the top byte: 0xFFFFFE becomes -2, while 0x7FFFFF stays 8388607. The top byte
// of value must be zero on entry.
std::int32_t SignExtend24(std::uint32_t value)
{
    return (value & 0x800000u) != 0 ? static_cast<std::int32_t>(value | 0xFF000000u)
                                    : static_cast<std::int32_t>(value);
}

template <typename T> T Flip(T value)
{
    using U = std::make_unsigned_t<T>;
    // Works on the unsigned type, so the right shifts bring in zeros rather than copies of the
    // sign bit.
    U bits = static_cast<U>(value);
    U flipped = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
    {
        // Moves the lowest byte of bits to the end of flipped in each round: 0x1234 gives 0x34,
        // then 0x3412.
        flipped = static_cast<U>((flipped << 8) | (bits & 0xFFu));
        bits = static_cast<U>(bits >> 8);
    }
    return static_cast<T>(flipped);
}

} // namespace

// A 0 returned at the end of the stream looks the same as a 0 that was read.
std::uint8_t StreamExtensions::ReadUInt8(Stream& s)
{
    return ReadFixed<1>(s)[0];
}

std::int8_t StreamExtensions::ReadInt8(Stream& s)
{
    return static_cast<std::int8_t>(ReadUInt8(s));
}

std::uint16_t StreamExtensions::ReadUInt16LE(Stream& s)
{
    return static_cast<std::uint16_t>(FromLE(ReadFixed<2>(s)));
}

std::int16_t StreamExtensions::ReadInt16LE(Stream& s)
{
    return static_cast<std::int16_t>(ReadUInt16LE(s));
}

std::uint16_t StreamExtensions::ReadUInt16BE(Stream& s)
{
    return static_cast<std::uint16_t>(FromBE(ReadFixed<2>(s)));
}

std::int16_t StreamExtensions::ReadInt16BE(Stream& s)
{
    return static_cast<std::int16_t>(ReadUInt16BE(s));
}

// The result is signed but never negative, as 24 bits always fit.
std::int32_t StreamExtensions::ReadUInt24LE(Stream& s)
{
    return static_cast<std::int32_t>(FromLE(ReadFixed<3>(s)));
}

std::int32_t StreamExtensions::ReadInt24LE(Stream& s)
{
    return SignExtend24(static_cast<std::uint32_t>(FromLE(ReadFixed<3>(s))));
}

std::int32_t StreamExtensions::ReadInt24BE(Stream& s)
{
    return SignExtend24(ReadUInt24BE(s));
}

std::uint32_t StreamExtensions::ReadUInt24BE(Stream& s)
{
    return static_cast<std::uint32_t>(FromBE(ReadFixed<3>(s)));
}

std::uint32_t StreamExtensions::ReadUInt32LE(Stream& s)
{
    return static_cast<std::uint32_t>(FromLE(ReadFixed<4>(s)));
}

std::int32_t StreamExtensions::ReadInt32LE(Stream& s)
{
    return static_cast<std::int32_t>(ReadUInt32LE(s));
}

std::uint32_t StreamExtensions::ReadUInt32BE(Stream& s)
{
    return static_cast<std::uint32_t>(FromBE(ReadFixed<4>(s)));
}

std::int32_t StreamExtensions::ReadInt32BE(Stream& s)
{
    return static_cast<std::int32_t>(ReadUInt32BE(s));
}

std::uint64_t StreamExtensions::ReadUInt64LE(Stream& s)
{
    return FromLE(ReadFixed<8>(s));
}

std::int64_t StreamExtensions::ReadInt64LE(Stream& s)
{
    return static_cast<std::int64_t>(ReadUInt64LE(s));
}

std::uint64_t StreamExtensions::ReadUInt64BE(Stream& s)
{
    return FromBE(ReadFixed<8>(s));
}

std::int64_t StreamExtensions::ReadInt64BE(Stream& s)
{
    return static_cast<std::int64_t>(ReadUInt64BE(s));
}

// Reinterprets the 32 bits without converting the number: 00 00 80 3F is 0x3F800000, which is 1.0.
float StreamExtensions::ReadFloat(Stream& s)
{
    return std::bit_cast<float>(ReadUInt32LE(s));
}

// The result may be shorter than count.
std::vector<std::uint8_t> StreamExtensions::ReadBytes(Stream& s, std::size_t count)
{
    const std::int64_t left = s.Remaining();
    // Limiting the size to what is left keeps a huge count from a damaged file from allocating
    // that much memory.
    const std::size_t available = left > 0 ? std::min(count, static_cast<std::size_t>(left)) : 0;
    std::vector<std::uint8_t> bytes(available);
    // Shrinks the vector again if Read delivered fewer bytes than expected.
    bytes.resize(s.Read(bytes.data(), available));
    return bytes;
}

// Widths outside 1 to 8 return 0 and read nothing. No sign is extended, so only an 8-byte value
// can come out negative.
std::int64_t StreamExtensions::ReadMultibyteBE(Stream& s, int bytes)
{
    if (bytes <= 0 || bytes > 8)
    {
        return 0;
    }
    std::array<std::uint8_t, 8> buffer{};
    const std::size_t read = s.Read(buffer.data(), static_cast<std::size_t>(bytes));
    std::uint64_t value = 0;
    // Uses just the bytes that arrived: if 3 were asked for and 01 02 came, the result is 258, not
    // a value padded with zeros.
    for (std::size_t i = 0; i < read; ++i)
    {
        value = (value << 8) | buffer[i];
    }
    return static_cast<std::int64_t>(value);
}

// A negative limit means no limit. The terminating zero is consumed but not returned; when the
// limit ends the loop first, the byte after the text stays unread.
std::string StreamExtensions::ReadASCIINullTerminated(Stream& s, int limit)
{
    std::string text;
    while (limit < 0 || static_cast<int>(text.size()) < limit)
    {
        std::uint8_t byte = 0;
        if (s.Read(&byte, 1) == 0 || byte == 0)
        {
            break;
        }
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

// The prefix is a signed 32-bit little-endian count of bytes, not characters. Zero or a negative
// count gives an empty string, and a count past the end gives what is there.
std::string StreamExtensions::ReadLengthPrefixedString(Stream& s, TextEncoding encoding)
{
    const std::int32_t length = ReadInt32LE(s);
    const std::vector<std::uint8_t> bytes = ReadBytes(s, length > 0 ? static_cast<std::size_t>(length) : 0);
    std::string text(bytes.begin(), bytes.end());
    if (encoding == TextEncoding::Ascii)
    {
        for (char& c : text)
        {
            if (static_cast<unsigned char>(c) >= 0x80)
            {
                c = '?';
            }
        }
    }
    return text;
}

std::string StreamExtensions::ReadLengthUTF8(Stream& s)
{
    return ReadLengthPrefixedString(s, TextEncoding::Utf8);
}

// Joins 7-bit groups, highest first, until a byte has bit 7 clear: 81 48 gives 1 * 128 + 72 = 200.
// Four bytes reach at most 0x0FFFFFFF. A truncated number never meets its last byte and ends in
// the exception.
std::uint32_t StreamExtensions::ReadMidiMultiByte(Stream& s)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
    {
        std::uint8_t byte = 0;
        // The end of the stream counts as a byte with bit 7 set.
        if (s.Read(&byte, 1) == 0)
        {
            byte = 0x80;
        }
        value = (value << 7) | (byte & 0x7Fu);
        if ((byte & 0x80u) == 0)
        {
            return value;
        }
    }
    throw InvalidDataException("Variable-length MIDI number > 4 bytes");
}

void StreamExtensions::WriteUInt16LE(Stream& s, std::uint16_t value)
{
    WriteLEBytes<2>(s, value);
}

void StreamExtensions::WriteInt16LE(Stream& s, std::int16_t value)
{
    WriteLEBytes<2>(s, static_cast<std::uint16_t>(value));
}

void StreamExtensions::WriteUInt24LE(Stream& s, std::uint32_t value)
{
    WriteLEBytes<3>(s, value);
}

// Bits above the lowest 24 are dropped.
void StreamExtensions::WriteUInt24BE(Stream& s, std::uint32_t value)
{
    const std::array<std::uint8_t, 3> bytes{static_cast<std::uint8_t>(value >> 16),
                                            static_cast<std::uint8_t>(value >> 8),
                                            static_cast<std::uint8_t>(value)};
    s.Write(bytes.data(), bytes.size());
}

void StreamExtensions::WriteUInt32LE(Stream& s, std::uint32_t value)
{
    WriteLEBytes<4>(s, value);
}

void StreamExtensions::WriteInt32LE(Stream& s, std::int32_t value)
{
    WriteLEBytes<4>(s, static_cast<std::uint32_t>(value));
}

void StreamExtensions::WriteUInt64LE(Stream& s, std::uint64_t value)
{
    WriteLEBytes<8>(s, value);
}

void StreamExtensions::WriteInt64LE(Stream& s, std::int64_t value)
{
    WriteLEBytes<8>(s, static_cast<std::uint64_t>(value));
}

// In the WriteLE and WriteBE overloads the argument's type decides how many bytes are written, so
// callers cast to the width the format needs.
void StreamExtensions::WriteLE(Stream& s, std::int16_t value)
{
    WriteInt16LE(s, value);
}

void StreamExtensions::WriteLE(Stream& s, std::uint16_t value)
{
    WriteUInt16LE(s, value);
}

void StreamExtensions::WriteLE(Stream& s, std::int32_t value)
{
    WriteInt32LE(s, value);
}

void StreamExtensions::WriteLE(Stream& s, std::uint32_t value)
{
    WriteUInt32LE(s, value);
}

void StreamExtensions::WriteLE(Stream& s, std::int64_t value)
{
    WriteInt64LE(s, value);
}

void StreamExtensions::WriteLE(Stream& s, std::uint64_t value)
{
    WriteUInt64LE(s, value);
}

// Writing the reversed value low byte first puts the original's high byte first: 0x1234 flips to
// 0x3412 and goes out as 12 34.
void StreamExtensions::WriteBE(Stream& s, std::int16_t value)
{
    WriteLE(s, FlipEndian(value));
}

void StreamExtensions::WriteBE(Stream& s, std::uint16_t value)
{
    WriteLE(s, FlipEndian(value));
}

void StreamExtensions::WriteBE(Stream& s, std::int32_t value)
{
    WriteLE(s, FlipEndian(value));
}

void StreamExtensions::WriteBE(Stream& s, std::uint32_t value)
{
    WriteLE(s, FlipEndian(value));
}

void StreamExtensions::WriteBE(Stream& s, std::int64_t value)
{
    WriteLE(s, FlipEndian(value));
}

void StreamExtensions::WriteBE(Stream& s, std::uint64_t value)
{
    WriteLE(s, FlipEndian(value));
}

void StreamExtensions::WriteMidiMultiByte(Stream& s, std::uint32_t value)
{
    // Five groups of 7 bits are enough for any 32-bit value.
    std::array<std::uint8_t, 5> bytes{};
    std::size_t count = 0;
    if (value < 128)
    {
        bytes[count++] = static_cast<std::uint8_t>(value);
    }
    else
    {
        // The smallest multiple of 7 that leaves at most 7 bits above it.
        int shift = 7;
        // For 16384, a shift of 7 leaves 128, so it moves on to 14, which leaves 1; the bytes are
        // 81 80 00. The shift stops at 28 at the latest, where at most 4 bits remain, and so stays
        // below the type's 32 bits.
        while ((value >> shift) > 127)
        {
            shift += 7;
        }
        // Each group but the last carries bit 7, which tells a reader that more follow.
        for (; shift >= 7; shift -= 7)
        {
            bytes[count++] = static_cast<std::uint8_t>(((value >> shift) & 127u) | 128u);
        }
        bytes[count++] = static_cast<std::uint8_t>(value & 127u);
    }
    s.Write(bytes.data(), count);
}

// Flipping is its own inverse, so the same call converts in both directions.
std::int16_t StreamExtensions::FlipEndian(std::int16_t value)
{
    return Flip(value);
}

std::uint16_t StreamExtensions::FlipEndian(std::uint16_t value)
{
    return Flip(value);
}

std::int32_t StreamExtensions::FlipEndian(std::int32_t value)
{
    return Flip(value);
}

std::uint32_t StreamExtensions::FlipEndian(std::uint32_t value)
{
    return Flip(value);
}

std::int64_t StreamExtensions::FlipEndian(std::int64_t value)
{
    return Flip(value);
}

std::uint64_t StreamExtensions::FlipEndian(std::uint64_t value)
{
    return Flip(value);
}

} // namespace Midora
