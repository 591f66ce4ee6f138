/*
 * Pins down which sizes a Texture may have, and that its constructor throws when the size is not
 * allowed or the pixel bytes do not match it.
 */
#include "platform/image/Texture.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using Platform::Texture;

TEST(Texture, SizeBounds)
{
    struct Case
    {
        std::int64_t width;
        std::int64_t height;
        bool allowed;
    };
    // Side and area are limited separately. 16384 * 1024 equals 4096 * 4096 = 16777216 and passes;
    // one row more, 16384 * 1025 = 16793600, does not. The last case multiplies to 2^64, which
    // wraps to 0 in 64 bits, so the sides must be checked before the product can be relied on.
    const std::vector<Case> cases = {
        {1, 1, true},
        {Texture::MaxSide, 1024, true},
        {4096, 4096, true},
        {4097, 4096, false},
        {Texture::MaxSide, 1025, false},
        {0, 5, false},
        {5, 0, false},
        {-1, 5, false},
        {Texture::MaxSide + 1, 1, false},
        {1, Texture::MaxSide + 1, false},
        {8193, 8193, false},
        {Texture::MaxSide, Texture::MaxSide, false},
        {1LL << 32, 1LL << 32, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.allowed, Texture::SizeAllowed(c.width, c.height)) << c.width << "x" << c.height;
    }
}

TEST(Texture, KeepsPixelsAndRefusesMismatchedSizes)
{
    const Texture texture("icon", 2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ("icon", texture.name);
    EXPECT_EQ(2, texture.width);
    EXPECT_EQ(1, texture.height);
    EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}), texture.Pixels());

    // 2x1 pixels need exactly 8 bytes, so one too few and one too many are both refused.
    EXPECT_THROW(Texture("short", 2, 1, std::vector<std::uint8_t>(7)), std::invalid_argument);
    EXPECT_THROW(Texture("long", 2, 1, std::vector<std::uint8_t>(9)), std::invalid_argument);
    // Zero bytes do match 0 * 0 * 4, so here the size itself must be the reason to throw.
    EXPECT_THROW(Texture("empty", 0, 0, {}), std::invalid_argument);
    EXPECT_THROW(Texture("huge", Texture::MaxSide + 1, 1, {}), std::invalid_argument);
}
