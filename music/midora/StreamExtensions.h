#pragma once
// Byte-order helpers over a Stream.
//
// Fixed-width reads fetch their bytes in one read and do not check how many
// arrived: bytes missing at the end of the stream read as zero. Readers that
// must reject truncated data check Stream::Remaining() first.
//
// The MIDI variable-length quantity keeps 7 bits per byte, most significant
// group first, with bit 7 set on every byte but the last; this library reads
// at most four bytes (values up to 2^28 - 1).
#include "music/midora/Stream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Midora
{

// How ReadLengthPrefixedString decodes its bytes.
enum class TextEncoding
{
    // One character per byte; bytes 0x80 and above become "?".
    Ascii,
    // The bytes unchanged.
    Utf8,
};

class StreamExtensions
{
public:
    static std::uint8_t ReadUInt8(Stream& s);
    static std::int8_t ReadInt8(Stream& s);
    static std::uint16_t ReadUInt16LE(Stream& s);
    static std::int16_t ReadInt16LE(Stream& s);
    static std::uint16_t ReadUInt16BE(Stream& s);
    static std::int16_t ReadInt16BE(Stream& s);
    // Never negative.
    static std::int32_t ReadUInt24LE(Stream& s);
    // Sign taken from bit 23.
    static std::int32_t ReadInt24LE(Stream& s);
    static std::int32_t ReadInt24BE(Stream& s);
    static std::uint32_t ReadUInt24BE(Stream& s);
    static std::uint32_t ReadUInt32LE(Stream& s);
    static std::int32_t ReadInt32LE(Stream& s);
    static std::uint32_t ReadUInt32BE(Stream& s);
    static std::int32_t ReadInt32BE(Stream& s);
    static std::uint64_t ReadUInt64LE(Stream& s);
    static std::int64_t ReadInt64LE(Stream& s);
    static std::uint64_t ReadUInt64BE(Stream& s);
    static std::int64_t ReadInt64BE(Stream& s);
    // IEEE single, little-endian.
    static float ReadFloat(Stream& s);

    // min(count, bytes left) bytes.
    static std::vector<std::uint8_t> ReadBytes(Stream& s, std::size_t count);
    // A big-endian value of `bytes` bytes; 0 when bytes exceeds 8 or nothing could be read.
    static std::int64_t ReadMultibyteBE(Stream& s, int bytes);
    // One character per byte until a zero byte (consumed, not kept), `limit`
    // characters (-1: no limit) or the end of the stream.
    static std::string ReadASCIINullTerminated(Stream& s, int limit = -1);
    // A signed 32-bit little-endian length, then that many bytes.
    static std::string ReadLengthPrefixedString(Stream& s, TextEncoding encoding);
    static std::string ReadLengthUTF8(Stream& s);
    // The largest variable-length quantity of four bytes, so the largest
    // delta time a track can hold.
    static constexpr std::uint32_t MaxMidiMultiByte = 0x0FFFFFFF;
    // Throws InvalidDataException "Variable-length MIDI number > 4 bytes" when
    // a fourth byte still has bit 7 set; the end of the stream counts as such a byte.
    static std::uint32_t ReadMidiMultiByte(Stream& s);

    static void WriteUInt16LE(Stream& s, std::uint16_t value);
    static void WriteInt16LE(Stream& s, std::int16_t value);
    // The 24-bit writers write the low three bytes.
    static void WriteUInt24LE(Stream& s, std::uint32_t value);
    static void WriteUInt24BE(Stream& s, std::uint32_t value);
    static void WriteUInt32LE(Stream& s, std::uint32_t value);
    static void WriteInt32LE(Stream& s, std::int32_t value);
    static void WriteUInt64LE(Stream& s, std::uint64_t value);
    static void WriteInt64LE(Stream& s, std::int64_t value);

    static void WriteLE(Stream& s, std::int16_t value);
    static void WriteLE(Stream& s, std::uint16_t value);
    static void WriteLE(Stream& s, std::int32_t value);
    static void WriteLE(Stream& s, std::uint32_t value);
    static void WriteLE(Stream& s, std::int64_t value);
    static void WriteLE(Stream& s, std::uint64_t value);
    static void WriteBE(Stream& s, std::int16_t value);
    static void WriteBE(Stream& s, std::uint16_t value);
    static void WriteBE(Stream& s, std::int32_t value);
    static void WriteBE(Stream& s, std::uint32_t value);
    static void WriteBE(Stream& s, std::int64_t value);
    static void WriteBE(Stream& s, std::uint64_t value);

    // One to five bytes; values of 2^28 and above take five, which the reader refuses.
    static void WriteMidiMultiByte(Stream& s, std::uint32_t value);

    static std::int16_t FlipEndian(std::int16_t value);
    static std::uint16_t FlipEndian(std::uint16_t value);
    static std::int32_t FlipEndian(std::int32_t value);
    static std::uint32_t FlipEndian(std::uint32_t value);
    static std::int64_t FlipEndian(std::int64_t value);
    static std::uint64_t FlipEndian(std::uint64_t value);
};

} // namespace Midora
