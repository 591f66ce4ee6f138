/*
 * Tries rectangles and pivots on a 64x32 texture to pin down what Sprite::Create accepts, then
 * checks who keeps the texture alive. A refusal gives a null sprite and, if the caller passed a
 * string, a reason in it.
 */
#include "platform/image/Sprite.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

using Platform::Sprite;
using Platform::Texture;

namespace
{

std::shared_ptr<const Texture> Picture(int width, int height)
{
    // The pixels are all zero, as only the size matters here. Texture throws unless it gets
    // exactly four bytes per pixel, and the cast comes first so that the product is not computed
    // in int.
    return std::make_shared<const Texture>(
        "picture", width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4));
}

} // namespace

TEST(Sprite, RectanglesInsideTheTextureOnly)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        Sprite::Rect rect;
        Sprite::Point pivot;
        bool made;
    };
    // Rectangles may touch the edges but not cross them: 63 + 1 = 64 fits, 60 + 8 = 68 does not.
    // The y axis counts up from the bottom. Comparisons with a NaN are false, so a check that only
    // looks for bad values would let it through. In the huge case 1 + 3.0e38 rounds back to
    // 3.0e38. A pivot may lie anywhere as long as it is finite.
    const std::vector<Case> cases = {
        {"whole texture", {0.0f, 0.0f, 64.0f, 32.0f}, {0.0f, 0.0f}, true},
        {"inner part", {10.0f, 4.5f, 20.0f, 8.0f}, {0.5f, 0.5f}, true},
        {"touching the far corner", {63.0f, 31.0f, 1.0f, 1.0f}, {1.0f, 1.0f}, true},
        {"pivot outside the rectangle", {0.0f, 0.0f, 8.0f, 8.0f}, {-2.0f, 3.0f}, true},
        {"too wide", {0.0f, 0.0f, 65.0f, 32.0f}, {0.0f, 0.0f}, false},
        {"too high", {0.0f, 0.0f, 64.0f, 32.5f}, {0.0f, 0.0f}, false},
        {"past the right edge", {60.0f, 0.0f, 8.0f, 8.0f}, {0.0f, 0.0f}, false},
        {"past the top edge", {0.0f, 30.0f, 8.0f, 8.0f}, {0.0f, 0.0f}, false},
        {"left of the texture", {-1.0f, 0.0f, 8.0f, 8.0f}, {0.0f, 0.0f}, false},
        {"below the texture", {0.0f, -0.5f, 8.0f, 8.0f}, {0.0f, 0.0f}, false},
        {"zero width", {0.0f, 0.0f, 0.0f, 8.0f}, {0.0f, 0.0f}, false},
        {"negative height", {0.0f, 8.0f, 8.0f, -8.0f}, {0.0f, 0.0f}, false},
        {"not a number", {nan, 0.0f, 8.0f, 8.0f}, {0.0f, 0.0f}, false},
        {"infinite size", {0.0f, 0.0f, inf, 8.0f}, {0.0f, 0.0f}, false},
        {"huge size that rounds", {1.0f, 0.0f, 3.0e38f, 8.0f}, {0.0f, 0.0f}, false},
        {"pivot not a number", {0.0f, 0.0f, 8.0f, 8.0f}, {nan, 0.0f}, false},
        {"pivot infinite", {0.0f, 0.0f, 8.0f, 8.0f}, {0.0f, -inf}, false},
    };
    const auto texture = Picture(64, 32);
    for (const Case& c : cases)
    {
        std::string error;
        const auto sprite = Sprite::Create(texture, c.rect, c.pivot, &error);
        EXPECT_EQ(c.made, sprite != nullptr) << c.what;
        // The string is new in each round, so text in it can only come from this call, and success
        // must leave it empty.
        EXPECT_EQ(c.made, error.empty()) << c.what << ": " << error;
        if (sprite)
        {
            // Comparing the pointers shows that the sprite shares the caller's texture and holds
            // no copy of it.
            EXPECT_EQ(texture, sprite->texture) << c.what;
            EXPECT_EQ(c.rect.x, sprite->rect.x) << c.what;
            EXPECT_EQ(c.rect.y, sprite->rect.y) << c.what;
            // Exact comparison of floats is right here, because the values are to be stored as
            // given, without rounding or clamping.
            EXPECT_EQ(c.rect.width, sprite->rect.width) << c.what;
            EXPECT_EQ(c.rect.height, sprite->rect.height) << c.what;
            EXPECT_EQ(c.pivot.x, sprite->pivot.x) << c.what;
            EXPECT_EQ(c.pivot.y, sprite->pivot.y) << c.what;
        }
    }
}

TEST(Sprite, NeedsATextureAndKeepsItAlive)
{
    std::string error;
    EXPECT_EQ(nullptr, Sprite::Create(nullptr, {0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f}, &error));
    EXPECT_EQ("Sprite needs a texture", error);
    // The error text is optional.
    EXPECT_EQ(nullptr, Sprite::Create(Picture(4, 4), {0.0f, 0.0f, 5.0f, 4.0f}, {0.0f, 0.0f}));

    auto texture = Picture(4, 4);
    // A weak pointer sees the texture without owning it. The move below gives up the test's own
    // reference, so the sprite is the last owner and dropping it must free the texture.
    const std::weak_ptr<const Texture> watch = texture;
    auto sprite = Sprite::Create(std::move(texture), {0.0f, 0.0f, 4.0f, 4.0f}, {0.0f, 0.0f});
    ASSERT_NE(nullptr, sprite);
    EXPECT_FALSE(watch.expired());
    sprite.reset();
    EXPECT_TRUE(watch.expired());
}
