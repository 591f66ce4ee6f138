/*
 * Checks the byte-level reads and writes that work on a stream: variable-length MIDI numbers,
 * integers of fixed width in both byte orders, strings, and byte flips. The tests fill a
 * MemoryStream with known bytes and read from it, or write and compare its bytes. Reads advance
 * the position, so the order of calls on one stream matters. Running out of data is an error for
 * variable-length numbers, while the plain reads return what they can.
 */
#include "music/midora/MidiExceptions.h"
#include "music/midora/StreamExtensions.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

using Midora::InvalidDataException;
using Midora::MemoryStream;
using SE = Midora::StreamExtensions;
using Bytes = std::vector<std::uint8_t>;

TEST(StreamExtensions, VariableLengthQuantitiesRoundTrip)
{
    struct Case
    {
        std::uint32_t value;
        Bytes bytes;
    };
    // Each byte holds 7 bits, highest first, and the top bit is set on all but the last. So 2880 =
    // 22 * 128 + 64 becomes 0x96 0x40. The values sit on both sides of each change in length, up
    // to 2^28 - 1, the largest that four bytes can hold.
    const std::vector<Case> cases = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x81, 0x00}},
        {2880, {0x96, 0x40}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x81, 0x80, 0x00}},
        {(1u << 28) - 1, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases)
    {
        MemoryStream out;
        SE::WriteMidiMultiByte(out, c.value);
        EXPECT_EQ(out.Bytes(), c.bytes) << c.value;
        MemoryStream in(c.bytes);
        EXPECT_EQ(SE::ReadMidiMultiByte(in), c.value);
        // No bytes may be left, or the next read of a real track would start in the wrong place.
        EXPECT_EQ(in.Remaining(), 0);
    }
}

TEST(StreamExtensions, VariableLengthQuantityRefusesAFifthByte)
{
    MemoryStream large;
    SE::WriteMidiMultiByte(large, 1u << 28);
    // Writing does not enforce the limit: 2^28 comes out as five bytes, which the reader refuses.
    // Callers have to keep values below it.
    EXPECT_EQ(large.Length(), 5);

    // Four continued bytes, and quantities cut off by the end of the stream.
    for (const Bytes& bytes : {Bytes{0x80, 0x80, 0x80, 0x80}, Bytes{0x81}, Bytes{0xFF, 0xFF}, Bytes{}})
    {
        MemoryStream in(bytes);
        try
        {
            SE::ReadMidiMultiByte(in);
            // Reached only when nothing was thrown. A cut number gives the same message as one
            // that is too long.
            ADD_FAILURE() << "no error for " << bytes.size() << " bytes";
        }
        catch (const InvalidDataException& e)
        {
            EXPECT_STREQ(e.what(), "Variable-length MIDI number > 4 bytes");
        }
    }
}

TEST(StreamExtensions, FixedWidthReadsByByteOrder)
{
    const Bytes bytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    // Opens a new stream for each call, so every read starts at the first byte and the results
    // don't depend on their order.
    auto at = [&](auto read)
    {
        MemoryStream s(bytes);
        return read(s);
    };
    EXPECT_EQ(at(SE::ReadUInt8), 0x01);
    EXPECT_EQ(at(SE::ReadUInt16LE), 0x0201);
    EXPECT_EQ(at(SE::ReadUInt16BE), 0x0102);
    EXPECT_EQ(at(SE::ReadUInt24LE), 0x030201);
    EXPECT_EQ(at(SE::ReadUInt24BE), 0x010203u);
    EXPECT_EQ(at(SE::ReadUInt32LE), 0x04030201u);
    EXPECT_EQ(at(SE::ReadUInt32BE), 0x01020304u);
    EXPECT_EQ(at(SE::ReadInt32BE), 0x01020304);
    EXPECT_EQ(at(SE::ReadUInt64LE), 0x0807060504030201ull);
    EXPECT_EQ(at(SE::ReadUInt64BE), 0x0102030405060708ull);
    EXPECT_EQ(at([](MemoryStream& s) { return SE::ReadMultibyteBE(s, 3); }), 0x010203);
}

TEST(StreamExtensions, SignedReadsTakeTheirSignBit)
{
    const Bytes minusTwo = {0xFF, 0xFF, 0xFE};
    MemoryStream a(minusTwo);
    // C++ has no 24-bit type, so the sign has to be carried from bit 23 into the upper byte:
    // 0xFFFFFE - 2^24 = -2. The unsigned read of the same bytes must leave them as they are.
    EXPECT_EQ(SE::ReadInt24BE(a), -2);
    MemoryStream b(minusTwo);
    EXPECT_EQ(SE::ReadUInt24BE(b), (1u << 24) - 2);
    MemoryStream c(Bytes{0xFE, 0xFF, 0xFF});
    EXPECT_EQ(SE::ReadInt24LE(c), -2);
    MemoryStream d(Bytes{0xFE, 0xFF, 0xFF});
    EXPECT_EQ(SE::ReadUInt24LE(d), 0xFFFFFE);
    MemoryStream e(Bytes{0xFF, 0xFE});
    EXPECT_EQ(SE::ReadInt16BE(e), -2);
    MemoryStream f(Bytes{0x80});
    EXPECT_EQ(SE::ReadInt8(f), -128);
}

TEST(StreamExtensions, ReadsAtTheEndYieldWhatIsThere)
{
    MemoryStream empty;
    EXPECT_EQ(SE::ReadUInt8(empty), 0);
    MemoryStream partial(Bytes{0x12});
    // The missing byte counts as 0 and the one present keeps its high place. No error is raised,
    // so a caller that must notice the end has to check the length first.
    EXPECT_EQ(SE::ReadUInt16BE(partial), 0x1200);

    MemoryStream three(Bytes{1, 2, 3});
    EXPECT_EQ(SE::ReadBytes(three, 10), (Bytes{1, 2, 3}));

    MemoryStream nine(Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Nine bytes don't fit in 64 bits. The read is refused with 0 and the position stays, so
    // nothing is consumed.
    EXPECT_EQ(SE::ReadMultibyteBE(nine, 9), 0);
    EXPECT_EQ(nine.Position(), 0);
    EXPECT_EQ(SE::ReadMultibyteBE(empty, 2), 0);
}

TEST(StreamExtensions, Strings)
{
    MemoryStream terminated(Bytes{'a', 'b', 0, 'c', 'd', 'e'});
    EXPECT_EQ(SE::ReadASCIINullTerminated(terminated), "ab");
    // The limit of 2 stops the read before "e" without skipping anything. The first call did
    // consume its terminator, and the last one ends at the end of the stream.
    EXPECT_EQ(SE::ReadASCIINullTerminated(terminated, 2), "cd");
    EXPECT_EQ(SE::ReadASCIINullTerminated(terminated), "e");

    // The length is four bytes, low byte first, and counts bytes, not characters: the two bytes
    // 0xC3 0xA9 are one character in UTF-8, but become two "?" when read as ASCII.
    MemoryStream prefixed(Bytes{3, 0, 0, 0, 'h', 0xC3, 0xA9, 2, 0, 0, 0, 'o', 'k'});
    EXPECT_EQ(SE::ReadLengthPrefixedString(prefixed, Midora::TextEncoding::Ascii), "h??");
    EXPECT_EQ(SE::ReadLengthUTF8(prefixed), "ok");
}

TEST(StreamExtensions, WritersAndFlips)
{
    MemoryStream s;
    // The argument's type decides how many bytes are written, hence the explicit types. The 24-bit
    // writers drop the top byte, so 0xAA does not appear in the output.
    SE::WriteBE(s, std::uint16_t{0x0102});
    SE::WriteBE(s, std::int32_t{-2});
    SE::WriteUInt24BE(s, 0xAA07A120u);
    SE::WriteUInt24LE(s, 0x07A120u);
    SE::WriteLE(s, std::uint32_t{0x01020304});
    SE::WriteInt64LE(s, -1);
    EXPECT_EQ(s.Bytes(), (Bytes{0x01, 0x02, 0xFF, 0xFF, 0xFF, 0xFE, 0x07, 0xA1, 0x20, 0x20, 0xA1, 0x07,
                                0x04, 0x03, 0x02, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));

    EXPECT_EQ(SE::FlipEndian(std::uint16_t{0x0102}), 0x0201);
    EXPECT_EQ(SE::FlipEndian(std::uint32_t{0x01020304}), 0x04030201u);
    EXPECT_EQ(SE::FlipEndian(std::uint64_t{0x0102030405060708}), 0x0807060504030201ull);
    // -2 is 0xFFFE, which flips to 0xFEFF. The cast makes that a negative number; as a plain int
    // it would be 65279 and never match.
    EXPECT_EQ(SE::FlipEndian(std::int16_t{-2}), std::int16_t(0xFEFF));
}
