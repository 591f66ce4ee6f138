#include "platform/desktop/DrawList.h"
#include "platform/desktop/TextureCache.h"
#include "tests/support/SoftwareCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Platform;
using TestSupport::Rgba;

namespace
{

constexpr int kWidth = 120;
constexpr int kHeight = 90;

// A 4 x 3 picture of distinct texels, its right column half transparent,
// so that a texel in the wrong place or a wrong blend shows.
std::shared_ptr<const Texture> Checker()
{
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 3; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            pixels.insert(pixels.end(),
                          {static_cast<std::uint8_t>(40 + x * 60), static_cast<std::uint8_t>(30 + y * 90),
                           static_cast<std::uint8_t>(200 - x * 40),
                           static_cast<std::uint8_t>(x == 3 ? 128 : 255)});
        }
    }
    return std::make_shared<Texture>("checker", 4, 3, std::move(pixels));
}

struct Quad
{
    const char* name;
    // Left and top edges and size on the screen, in pixels.
    float left;
    float top;
    float width;
    float height;
    bool flipX;
    bool flipY;
    SDL_Color tint;
};

// Draws the quad over a grey screen, as EmitQuad lays out an upright quad.
void DrawQuad(DrawList& list, SDL_Renderer* renderer, SDL_Texture* texture, const Quad& quad)
{
    SDL_SetRenderDrawColor(renderer, 90, 90, 90, 255);
    SDL_RenderClear(renderer);
    list.Clear();
    const float u0 = quad.flipX ? 1.0f : 0.0f;
    const float u1 = 1.0f - u0;
    const float vTop = quad.flipY ? 1.0f : 0.0f;
    const float vBottom = 1.0f - vTop;
    const float right = quad.left + quad.width;
    const float bottom = quad.top + quad.height;
    const SDL_Vertex bottomLeft{{quad.left, bottom}, quad.tint, {u0, vBottom}};
    const SDL_Vertex bottomRight{{right, bottom}, quad.tint, {u1, vBottom}};
    const SDL_Vertex topRight{{right, quad.top}, quad.tint, {u1, vTop}};
    const SDL_Vertex topLeft{{quad.left, quad.top}, quad.tint, {u0, vTop}};
    list.vertices = {bottomLeft, bottomRight, topLeft, bottomRight, topRight, topLeft};
    list.items.push_back({0, 0.0f, 0, texture, false, 0, 6});
    list.Submit();
    list.EndFrame();
    SDL_RenderFlush(renderer);
}

// A picture to compare: the colour of the pixel at column x, row y.
using Pixels = std::function<Rgba(int, int)>;

Pixels Of(const TestSupport::SoftwareCanvas& canvas)
{
    return [&canvas](int x, int y)
    {
        return canvas.At(x, y);
    };
}

// What the quad shows over the grey screen, worked out pixel by pixel: the
// texel under the pixel's centre, tinted and blended as SDL does.
Pixels Expected(const Quad& quad, const Texture& picture)
{
    return [&quad, &picture](int x, int y)
    {
        const float cx = static_cast<float>(x) + 0.5f;
        const float cy = static_cast<float>(y) + 0.5f;
        const Rgba grey{90, 90, 90, 255};
        if (cx < quad.left || cx >= quad.left + quad.width || cy < quad.top || cy >= quad.top + quad.height)
        {
            return grey;
        }
        float u = (cx - quad.left) / quad.width;
        float v = (cy - quad.top) / quad.height;
        u = quad.flipX ? 1.0f - u : u;
        v = quad.flipY ? 1.0f - v : v;
        const int column =
            std::min(static_cast<int>(u * static_cast<float>(picture.width)), picture.width - 1);
        const int row =
            std::min(static_cast<int>(v * static_cast<float>(picture.height)), picture.height - 1);
        const std::uint8_t* texel = picture.Pixels().data() + (row * picture.width + column) * 4;
        const int alpha = texel[3] * quad.tint.a / 255;
        const auto blend = [alpha](int channel, int tint, int below)
        {
            return (channel * tint / 255 * alpha + below * (255 - alpha)) / 255;
        };
        return Rgba{blend(texel[0], quad.tint.r, grey.r), blend(texel[1], quad.tint.g, grey.g),
                    blend(texel[2], quad.tint.b, grey.b), 255};
    };
}

// Pixels of a with no pixel of the same colour (within the tolerance on
// every channel) at the same place in b or next to it: the ways may round a
// texel's edge or the quad's to a neighbouring pixel, but a texel in the
// wrong place, a wrong tint or a wrong blend shows.
int Unmatched(const Pixels& a, const Pixels& b, int tolerance)
{
    int unmatched = 0;
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            const Rgba p = a(x, y);
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy)
            {
                for (int dx = -1; dx <= 1 && !matched; ++dx)
                {
                    const int nx = std::clamp(x + dx, 0, kWidth - 1);
                    const int ny = std::clamp(y + dy, 0, kHeight - 1);
                    const Rgba q = b(nx, ny);
                    matched = std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
                              std::abs(p.b - q.b) <= tolerance;
                }
            }
            unmatched += matched ? 0 : 1;
        }
    }
    return unmatched;
}

} // namespace

// The rectangle copies (direct, and from a kept copy) show every texel
// where it lies, as SDL's triangles do, for mirrored, tinted and
// half-transparent quads, and for quads cut to the screen, magnified ones
// among them: the cut moves no texel.
TEST(DrawListRectangles, CopiesShowEveryTexelWhereItLies)
{
    const SDL_Color white{255, 255, 255, 255};
    const Quad quads[] = {
        {"plain", 10.3f, 12.6f, 57.4f, 41.2f, false, false, white},
        {"mirrored across", 10.3f, 12.6f, 57.4f, 41.2f, true, false, white},
        {"mirrored down", 10.3f, 12.6f, 57.4f, 41.2f, false, true, white},
        {"mirrored both ways", 10.3f, 12.6f, 57.4f, 41.2f, true, true, white},
        {"tinted", 20.0f, 5.5f, 80.0f, 60.0f, false, false, {255, 160, 60, 255}},
        {"half transparent", 20.0f, 5.5f, 80.0f, 60.0f, false, false, {255, 255, 255, 128}},
        {"tinted, mirrored, faded", 20.0f, 5.5f, 80.0f, 60.0f, true, false, {200, 255, 100, 180}},
        {"shrunk below the picture's size", 40.2f, 30.7f, 3.0f, 2.0f, false, false, white},
        {"past the top-left corner", -31.7f, -22.2f, 93.0f, 70.0f, false, false, white},
        {"past the bottom-right corner", 70.4f, 50.9f, 93.0f, 70.0f, true, false, white},
        {"past every edge, texels wider than the screen", -230.6f, -101.3f, 600.0f, 300.0f, false, true,
         white},
        {"past every edge, mirrored and faded",
         -130.2f,
         -61.7f,
         410.0f,
         290.0f,
         true,
         true,
         {255, 255, 255, 200}},
    };
    const std::shared_ptr<const Texture> picture = Checker();
    for (const Quad& quad : quads)
    {
        SCOPED_TRACE(quad.name);
        TestSupport::SoftwareCanvas triangles(kWidth, kHeight);
        TestSupport::SoftwareCanvas direct(kWidth, kHeight);
        TestSupport::SoftwareCanvas kept(kWidth, kHeight);
        const auto draw = [&](TestSupport::SoftwareCanvas& canvas, RectangleCopies copies, int frames)
        {
            TextureCache textures(canvas.sdl());
            int uploads = 0;
            bool opaque = false;
            SDL_Texture* texture = textures.Get(picture, uploads, opaque);
            ASSERT_NE(texture, nullptr);
            DrawList list(canvas.sdl(), &textures, copies);
            for (int frame = 0; frame < frames; ++frame)
            {
                DrawQuad(list, canvas.sdl(), texture, quad);
            }
            const bool keepable = quad.width * quad.height <= 4.0f * kWidth * kHeight;
            if (copies == RectangleCopies::Kept)
            {
                EXPECT_EQ(list.keptCopies(), keepable ? 1U : 0U) << "the second frame drew from a kept copy";
            }
        };
        draw(triangles, RectangleCopies::None, 1);
        draw(direct, RectangleCopies::Direct, 1);
        draw(kept, RectangleCopies::Kept, 3);
        // Blending rounds a little differently along each way.
        // Shrunk below the picture's size, a pixel shows one of the texels
        // under it: the one SDL's own triangles choose.
        const bool magnified = quad.width >= static_cast<float>(picture->width) &&
                               quad.height >= static_cast<float>(picture->height);
        const Pixels expected = magnified ? Expected(quad, *picture) : Of(triangles);
        EXPECT_EQ(Unmatched(expected, Of(direct), 3), 0) << "direct copy";
        EXPECT_EQ(Unmatched(Of(direct), expected, 3), 0) << "direct copy";
        EXPECT_EQ(Unmatched(expected, Of(kept), 3), 0) << "kept copy";
        EXPECT_EQ(Unmatched(Of(kept), expected, 3), 0) << "kept copy";
        // SDL maps a triangle cut at the screen's edge to whole texels there.
        if (quad.left >= 0.0f && quad.top >= 0.0f && quad.left + quad.width <= kWidth &&
            quad.top + quad.height <= kHeight)
        {
            EXPECT_EQ(Unmatched(expected, Of(triangles), 3), 0) << "triangles";
            EXPECT_EQ(Unmatched(Of(triangles), expected, 3), 0) << "triangles";
        }
        // Something was drawn at all: the centre is not the grey screen.
        const Rgba centre =
            direct.At(std::clamp(static_cast<int>(quad.left + quad.width * 0.5f), 0, kWidth - 1),
                      std::clamp(static_cast<int>(quad.top + quad.height * 0.5f), 0, kHeight - 1));
        EXPECT_FALSE(centre.r == 90 && centre.g == 90 && centre.b == 90);
    }
}

TEST(DrawListRectangles, KeptCopiesAreMadeOnTheSecondFrameAndGoWhenNotDrawn)
{
    TestSupport::SoftwareCanvas canvas(kWidth, kHeight);
    TextureCache textures(canvas.sdl());
    int uploads = 0;
    bool opaque = false;
    SDL_Texture* texture = textures.Get(Checker(), uploads, opaque);
    DrawList list(canvas.sdl(), &textures);
    const Quad quad{"plain", 10.0f, 10.0f, 40.0f, 30.0f, false, false, {255, 255, 255, 255}};
    DrawQuad(list, canvas.sdl(), texture, quad);
    EXPECT_EQ(list.keptCopies(), 0U) << "one frame at a size is not worth a copy";
    DrawQuad(list, canvas.sdl(), texture, quad);
    EXPECT_EQ(list.keptCopies(), 1U);
    // Moved by a fraction of a pixel, the same size: the same copy.
    Quad moved = quad;
    moved.left += 0.3f;
    DrawQuad(list, canvas.sdl(), texture, moved);
    EXPECT_EQ(list.keptCopies(), 1U);
    // A frame without it releases it.
    list.Clear();
    list.Submit();
    list.EndFrame();
    EXPECT_EQ(list.keptCopies(), 0U);
}

// Quads placed nowhere sane (a position or texture coordinate that is not a
// number, or absurdly far off) are skipped and counted, and quads of no area
// (a scale of 0 mid-tween) draw nothing, in every way of drawing: none of
// them may reach an int conversion unchecked, and the quad after them is
// drawn as ever.
TEST(DrawListPlacement, QuadsPlacedNowhereSaneAreSkippedAndCounted)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        // The quad's corners, as DrawQuad places them (left, top, right,
        // bottom), and a texture coordinate that replaces the top-left's u.
        float left;
        float top;
        float right;
        float bottom;
        float topLeftU;
        bool skipped;
    };
    const Case cases[] = {
        {"no height, above the screen", 10.0f, -40.0f, 60.0f, -40.0f, 0.0f, false},
        {"no width, left of the screen", -30.0f, 10.0f, -30.0f, 60.0f, 0.0f, false},
        {"no height, on the screen", 10.0f, 20.0f, 60.0f, 20.0f, 0.0f, false},
        {"a thin sliver far above", 10.0f, -3.0e6f, 60.0f, -3.0e6f + 0.5f, 0.0f, false},
        {"a corner not a number", kNaN, 10.0f, 60.0f, 40.0f, 0.0f, true},
        {"a corner at infinity", 10.0f, -kInfinity, 60.0f, 40.0f, 0.0f, true},
        {"a corner absurdly far", 10.0f, 10.0f, 1.0e30f, 40.0f, 0.0f, true},
        {"a texture coordinate not a number", 10.0f, 10.0f, 60.0f, 40.0f, kNaN, true},
    };
    const std::shared_ptr<const Texture> picture = Checker();
    for (const RectangleCopies copies :
         {RectangleCopies::Kept, RectangleCopies::Direct, RectangleCopies::None})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + ", way " + std::to_string(static_cast<int>(copies)));
            TestSupport::SoftwareCanvas canvas(kWidth, kHeight);
            TextureCache textures(canvas.sdl());
            int uploads = 0;
            bool opaque = false;
            SDL_Texture* texture = textures.Get(picture, uploads, opaque);
            ASSERT_NE(texture, nullptr);
            DrawList list(canvas.sdl(), &textures, copies);
            SDL_SetRenderDrawColor(canvas.sdl(), 90, 90, 90, 255);
            SDL_RenderClear(canvas.sdl());
            const SDL_Color white{255, 255, 255, 255};
            const auto quad = [&](float left, float top, float right, float bottom, float topLeftU)
            {
                const std::size_t first = list.vertices.size();
                const SDL_Vertex bottomLeft{{left, bottom}, white, {0.0f, 1.0f}};
                const SDL_Vertex bottomRight{{right, bottom}, white, {1.0f, 1.0f}};
                const SDL_Vertex topRight{{right, top}, white, {1.0f, 0.0f}};
                const SDL_Vertex topLeft{{left, top}, white, {topLeftU, 0.0f}};
                list.vertices.insert(list.vertices.end(),
                                     {bottomLeft, bottomRight, topLeft, bottomRight, topRight, topLeft});
                list.items.push_back({0, 0.0f, list.items.size(), texture, false, first, 6});
            };
            // Twice, so that a kept copy would be asked for.
            for (int frame = 0; frame < 2; ++frame)
            {
                list.Clear();
                quad(c.left, c.top, c.right, c.bottom, c.topLeftU);
                quad(80.0f, 50.0f, 110.0f, 80.0f, 0.0f);
                list.Submit();
                list.EndFrame();
            }
            SDL_RenderFlush(canvas.sdl());
            EXPECT_EQ(list.skipped(), c.skipped ? 1 : 0);
            const Rgba grey = canvas.At(30, 30);
            EXPECT_TRUE(grey.r == 90 && grey.g == 90 && grey.b == 90) << "the broken quad drew nothing";
            const Rgba drawn = canvas.At(95, 65);
            EXPECT_FALSE(drawn.r == 90 && drawn.g == 90 && drawn.b == 90) << "the quad after it was drawn";
        }
    }
}
