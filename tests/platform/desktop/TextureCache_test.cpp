#include "platform/desktop/TextureCache.h"
#include "tests/support/SoftwareCanvas.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Platform;

namespace
{

// A picture from rows of letters: '#' opaque, '+' half transparent, '.'
// clear.
std::shared_ptr<const Texture> Picture(const std::vector<std::string>& rows)
{
    std::vector<std::uint8_t> pixels;
    for (const std::string& row : rows)
    {
        for (const char texel : row)
        {
            const std::uint8_t alpha = texel == '#' ? 255 : texel == '+' ? 128 : 0;
            pixels.insert(pixels.end(), {200, 100, 50, alpha});
        }
    }
    return std::make_shared<Texture>("picture", static_cast<int>(rows.front().size()),
                                     static_cast<int>(rows.size()), std::move(pixels));
}

} // namespace

// The opaque part noted is the largest rectangle of opaque texels (rows from
// the top; of the rounded picture, the six middle columns beat the four middle
// rows), none for slivers.
TEST(TextureCacheOpaquePart, IsTheLargestRectangleOfOpaqueTexels)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        SDL_Rect part;
    };
    const std::vector<Case> cases = {
        {"all opaque", {"######", "######", "######", "######"}, {0, 0, 6, 4}},
        {"rounded corners",
         {".######.", "########", "########", "########", "########", ".######."},
         {1, 0, 6, 6}},
        {"a see-through rim",
         {"++++++++", "+######+", "+######+", "+######+", "+######+", "++++++++"},
         {1, 1, 6, 4}},
        {"the wider of two blocks",
         {"####.#######", "####.#######", "####.#######", "####.#######", "####.#######"},
         {5, 0, 7, 5}},
        {"too thin to be worth a piece", {"######", "######", "######", "......"}, {0, 0, 0, 0}},
        {"nothing opaque", {"++++", "++++", "++++", "++++"}, {0, 0, 0, 0}},
    };
    TestSupport::SoftwareCanvas canvas(16, 16);
    TextureCache cache(canvas.sdl());
    std::vector<std::shared_ptr<const Texture>> kept;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        kept.push_back(Picture(c.rows));
        int uploads = 0;
        bool opaque = false;
        SDL_Texture* texture = cache.Get(kept.back(), uploads, opaque);
        ASSERT_NE(texture, nullptr);
        const TextureCache::Source* source = cache.Find(texture);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->opaqueX, c.part.x);
        EXPECT_EQ(source->opaqueY, c.part.y);
        EXPECT_EQ(source->opaqueWidth, c.part.w);
        EXPECT_EQ(source->opaqueHeight, c.part.h);
        EXPECT_EQ(source->opaqueCopy, nullptr) << "the output takes the textures' own format";
    }
}

// Into an output of another format, a picture with an opaque part is
// uploaded a second time in that format, with the same texels; one without
// gets none. Both go when the picture does.
TEST(TextureCacheOpaquePart, HasACopyInTheOutputsFormatWhereThatDiffers)
{
    TestSupport::SoftwareCanvas canvas(16, 16, SDL_PIXELFORMAT_RGB888);
    TextureCache cache(canvas.sdl(), SDL_PIXELFORMAT_RGB888);
    auto rounded = Picture({".######.", "########", "########", "########", "########", ".######."});
    auto clear = Picture({"++++", "++++", "++++", "++++"});
    int uploads = 0;
    bool opaque = false;
    const TextureCache::Source* withPart = cache.Find(cache.Get(rounded, uploads, opaque));
    const TextureCache::Source* without = cache.Find(cache.Get(clear, uploads, opaque));
    ASSERT_NE(withPart, nullptr);
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->opaqueCopy, nullptr);
    ASSERT_NE(withPart->opaqueCopy, nullptr);
    Uint32 format = 0;
    int width = 0;
    int height = 0;
    ASSERT_EQ(SDL_QueryTexture(withPart->opaqueCopy, &format, nullptr, &width, &height), 0);
    EXPECT_EQ(format, static_cast<Uint32>(SDL_PIXELFORMAT_RGB888));
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 6);
    // The copy drawn unscaled shows the picture's colour.
    ASSERT_EQ(SDL_RenderCopy(canvas.sdl(), withPart->opaqueCopy, nullptr, nullptr), 0);
    const TestSupport::Rgba middle = canvas.At(8, 8);
    EXPECT_EQ(middle.r, 200);
    EXPECT_EQ(middle.g, 100);
    EXPECT_EQ(middle.b, 50);
    EXPECT_EQ(cache.size(), 2u);
    rounded.reset();
    clear.reset();
    cache.ReleaseUnused();
    EXPECT_EQ(cache.size(), 0u);
}
