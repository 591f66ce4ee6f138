/*
 * Turns numbers, strings and characters into the format's bytes and back. Both directions go
 * through Raw for fixed-size values, which fixes the byte order whatever the machine's own. The
 * reader moves one offset forward through its input, checks what remains before taking bytes, and
 * reports faults by throwing Error.
 */
#include "platform/nrbf/NrbfBytes.h"

#include "platform/nrbf/NrbfFormat.h"

#include <bit>
#include <cstring>

namespace Platform::Nrbf
{

void ByteWriter::U8(std::uint8_t value)
{
    bytes.push_back(value);
}

void ByteWriter::I32(std::int32_t value)
{
    Raw(static_cast<std::uint32_t>(value), 4);
}

// Lowest byte first: 0x0102 in two bytes is written as 02 01. The size may be at most 8, as a
// larger shift would be undefined.
void ByteWriter::Raw(std::uint64_t value, std::size_t size)
{
    const std::size_t at = bytes.size();
    bytes.resize(at + size);
    for (std::size_t i = 0; i < size; ++i)
    {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void ByteWriter::F32(float value)
{
    Raw(std::bit_cast<std::uint32_t>(value), 4);
}

void ByteWriter::F64(double value)
{
    Raw(std::bit_cast<std::uint64_t>(value), 8);
}

void ByteWriter::String(std::string_view text)
{
    // Length on the reading side accepts no more than 31 bits.
    if (text.size() > 0x7fffffffu)
    {
        throw Error("string too long to write");
    }
    std::uint32_t length = static_cast<std::uint32_t>(text.size());
    // Seven bits go into each byte, low group first, with the top bit set while more follow: 300
    // is written as AC 02.
    while (length >= 0x80)
    {
        bytes.push_back(static_cast<std::uint8_t>(length | 0x80));
        length >>= 7;
    }
    bytes.push_back(static_cast<std::uint8_t>(length));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

void ByteReader::Need(std::size_t count) const
{
    // Compared with what is left rather than by adding to the offset, so a huge count cannot wrap
    // round.
    if (count > Remaining())
    {
        Fail("truncated input");
    }
}

void ByteReader::Fail(const std::string& message, std::size_t at) const
{
    throw Error(message + " at offset " + std::to_string(at));
}

std::uint8_t ByteReader::U8()
{
    Need(1);
    return input[offset++];
}

std::uint64_t ByteReader::Raw(std::size_t size)
{
    // Checked for the whole value at once, so a failed read leaves the offset where it was.
    Need(size);
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
    {
        value |= static_cast<std::uint64_t>(input[offset + i]) << (8 * i);
    }
    offset += size;
    return value;
}

std::int32_t ByteReader::I32()
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Raw(4)));
}

float ByteReader::F32()
{
    return std::bit_cast<float>(static_cast<std::uint32_t>(Raw(4)));
}

double ByteReader::F64()
{
    return std::bit_cast<double>(Raw(8));
}

// Undoes the prefix of ByteWriter::String: AC 02 gives 0x2C + (2 << 7) = 300. Four groups fill 28
// bits and the fifth adds at most 3, so the result is never negative.
std::int32_t ByteReader::Length()
{
    const std::size_t start = offset;
    std::uint32_t length = 0;
    for (int group = 0; group < 5; ++group)
    {
        const std::uint8_t byte = U8();
        // The fifth group may only carry the top bits of a 31-bit length.
        if (group == 4 && byte > 0x07)
        {
            Fail("malformed string length", start);
        }
        length |= static_cast<std::uint32_t>(byte & 0x7f) << (7 * group);
        if ((byte & 0x80) == 0)
        {
            return static_cast<std::int32_t>(length);
        }
    }
    Fail("malformed string length", start);
}

std::string ByteReader::String()
{
    const std::size_t start = offset;
    const std::int32_t length = Length();
    // Tested before the string is built, so a false length cannot cause a large allocation.
    if (static_cast<std::size_t>(length) > Remaining())
    {
        Fail("truncated input: string of " + std::to_string(length) + " bytes", start);
    }
    std::string text(reinterpret_cast<const char*>(input.data() + offset), static_cast<std::size_t>(length));
    offset += static_cast<std::size_t>(length);
    return text;
}

// Decodes one UTF-8 sequence: E2 82 AC starts with 2 and gains six bits from each following byte,
// giving 0x20AC. Errors name the offset of the lead byte.
std::uint32_t ByteReader::Char()
{
    const std::size_t start = offset;
    const std::uint8_t lead = U8();
    int extra = 0;
    std::uint32_t code = 0;
    if (lead < 0x80)
    {
        return lead;
    }
    else if ((lead & 0xe0) == 0xc0)
    {
        extra = 1;
        code = lead & 0x1f;
    }
    else if ((lead & 0xf0) == 0xe0)
    {
        extra = 2;
        code = lead & 0x0f;
    }
    else
    {
        // A character of the format is one UTF-16 unit: at most three bytes.
        Fail("malformed character", start);
    }
    for (int i = 0; i < extra; ++i)
    {
        const std::uint8_t next = U8();
        if ((next & 0xc0) != 0x80)
        {
            Fail("malformed character", start);
        }
        code = (code << 6) | (next & 0x3f);
    }
    return code;
}

} // namespace Platform::Nrbf
