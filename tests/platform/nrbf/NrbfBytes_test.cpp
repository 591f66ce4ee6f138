/*
 * Checks the lowest layer of the codec: length prefixes, single characters and the offset in an
 * error. Valid input must give the exact value, and malformed or truncated input must throw Error.
 */
#include "platform/nrbf/NrbfBytes.h"
#include "platform/nrbf/NrbfFormat.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Platform::Nrbf::ByteReader;
using Platform::Nrbf::ByteWriter;
using Platform::Nrbf::Error;

TEST(NrbfBytes, LengthPrefixGrowsBySevenBitGroups)
{
    struct Case
    {
        std::size_t length;
        std::size_t prefixBytes;
    };
    // Each prefix byte carries seven bits of the length. 127 is the largest for one byte, 16383
    // (2^14 - 1) for two and 2097151 (2^21 - 1) for three.
    const std::vector<Case> cases = {
        {0, 1}, {127, 1}, {128, 2}, {16383, 2}, {16384, 3}, {2097151, 3}, {2097152, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        const std::string text(c.length, 'x');
        ByteWriter out;
        out.String(text);
        ASSERT_EQ(out.Bytes().size(), c.length + c.prefixBytes);
        ByteReader in(out.Bytes());
        EXPECT_EQ(in.String(), text);
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

TEST(NrbfBytes, LengthPrefixRefusesMoreThanThirtyOneBits)
{
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        std::int32_t length; // -1: refused
    };
    // Four bytes give 28 bits, so the fifth may add three more: 0x07 completes 0x7fffffff, while
    // 0x08 would set bit 31. A fifth byte that announces a sixth is refused, and so is a prefix
    // that ends early.
    const std::vector<Case> cases = {
        {{0xff, 0xff, 0xff, 0xff, 0x07}, 0x7fffffff},
        {{0x80, 0x01}, 128},
        {{0xff, 0xff, 0xff, 0xff, 0x08}, -1},
        {{0x80, 0x80, 0x80, 0x80, 0x80}, -1},
        {{0x80, 0x80}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        ByteReader in(c.bytes);
        if (c.length < 0)
        {
            EXPECT_THROW(in.Length(), Error);
        }
        else
        {
            EXPECT_EQ(in.Length(), c.length);
        }
    }
}

TEST(NrbfBytes, CharactersAreOneUtf8EncodedUnit)
{
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        std::int64_t code; // -1: refused
    };
    // In c3 a9 the lead byte gives 3 and the next one 0x29, so the code is 3 * 64 + 0x29 = 0xe9.
    // The four-byte sequence is valid UTF-8 but needs two UTF-16 units, so it is refused like the
    // broken ones.
    const std::vector<Case> cases = {
        {{0x61}, 0x61},
        {{0xc3, 0xa9}, 0xe9},
        {{0xe2, 0x99, 0xab}, 0x266b},
        {{0xf0, 0x9f, 0x8e, 0xb5}, -1},
        {{0xa9}, -1},
        {{0xc3, 0x41}, -1},
        {{0xc3}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        ByteReader in(c.bytes);
        if (c.code < 0)
        {
            EXPECT_THROW(in.Char(), Error);
        }
        else
        {
            EXPECT_EQ(in.Char(), static_cast<std::uint32_t>(c.code));
        }
    }
}

TEST(NrbfBytes, ReadPastTheEndNamesTheOffset)
{
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    ByteReader in(bytes);
    // Moves to offset 1. I32 needs four bytes and finds two, and the error names where that read
    // began, not the end of the input.
    in.U8();
    try
    {
        in.I32();
        FAIL() << "no error";
    }
    catch (const Error& error)
    {
        EXPECT_STREQ(error.what(), "truncated input at offset 1");
    }
}
