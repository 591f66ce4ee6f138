#include "platform/desktop/DrawList.h"

#include "platform/desktop/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

namespace
{

constexpr int kFarthestPixelInt = static_cast<int>(kFarthestPixel);

} // namespace

SDL_Color ToSdlColor(Color color)
{
    const auto channel = [](float value)
    {
        return static_cast<Uint8>(ClampToInt(std::round(value * 255.0f), 0, 255));
    };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

int ClampToInt(float value, int low, int high)
{
    if (!(value >= static_cast<float>(low)))
    {
        return low;
    }
    if (value >= static_cast<float>(high))
    {
        return high;
    }
    return static_cast<int>(value);
}

bool Placeable(const SDL_Vertex* vertices, std::size_t count)
{
    const auto near = [](float value)
    {
        return std::abs(value) <= kFarthestPixel;
    };
    for (std::size_t i = 0; i < count; ++i)
    {
        const SDL_Vertex& vertex = vertices[i];
        if (!near(vertex.position.x) || !near(vertex.position.y) || !std::isfinite(vertex.tex_coord.x) ||
            !std::isfinite(vertex.tex_coord.y))
        {
            return false;
        }
    }
    return true;
}

void DrawList::Clear()
{
    vertices.clear();
    items.clear();
}

void DrawList::Sort()
{
    std::stable_sort(items.begin(), items.end(),
                     [](const DrawItem& a, const DrawItem& b)
                     {
                         if (a.sortingOrder != b.sortingOrder)
                         {
                             return a.sortingOrder < b.sortingOrder;
                         }
                         if (a.depth != b.depth)
                         {
                             return a.depth > b.depth;
                         }
                         return a.sequence < b.sequence;
                     });
}

bool DrawList::CopyAsRectangle(const DrawItem& item, std::size_t first)
{
    // The corners, as the quad layout above has them.
    const SDL_Vertex& bottomLeft = vertices[first];
    const SDL_Vertex& bottomRight = vertices[first + 1];
    const SDL_Vertex& topLeft = vertices[first + 2];
    const SDL_Vertex& topRight = vertices[first + 4];
    constexpr float kPixel = 0.01f;
    const auto same = [](float a, float b)
    {
        return std::abs(a - b) <= kPixel;
    };
    const bool upright = same(bottomLeft.position.y, bottomRight.position.y) &&
                         same(topLeft.position.y, topRight.position.y) &&
                         same(bottomLeft.position.x, topLeft.position.x) &&
                         same(bottomRight.position.x, topRight.position.x);
    const bool alignedTexture =
        bottomLeft.tex_coord.x == topLeft.tex_coord.x && bottomRight.tex_coord.x == topRight.tex_coord.x &&
        bottomLeft.tex_coord.y == bottomRight.tex_coord.y && topLeft.tex_coord.y == topRight.tex_coord.y;
    // One tint over the whole quad.
    const auto sameColor = [&bottomLeft](const SDL_Vertex& other)
    {
        return other.color.r == bottomLeft.color.r && other.color.g == bottomLeft.color.g &&
               other.color.b == bottomLeft.color.b && other.color.a == bottomLeft.color.a;
    };
    const bool oneTint = sameColor(bottomRight) && sameColor(topLeft) && sameColor(topRight);
    if (!upright || !alignedTexture || !oneTint)
    {
        return false;
    }
    const SDL_FRect target{std::min(bottomLeft.position.x, bottomRight.position.x),
                           std::min(bottomLeft.position.y, topLeft.position.y),
                           std::abs(bottomRight.position.x - bottomLeft.position.x),
                           std::abs(topLeft.position.y - bottomLeft.position.y)};
    // A quad of no area (a scale of 0) covers no pixel.
    constexpr float kNoArea = 1e-3f;
    if (target.w < kNoArea || target.h < kNoArea)
    {
        return true;
    }
    int textureWidth = 0;
    int textureHeight = 0;
    SDL_QueryTexture(item.texture, nullptr, nullptr, &textureWidth, &textureHeight);
    // Texel edges, on the texture.
    const auto texel = [](float coordinate, int size)
    {
        return ClampToInt(std::round(std::clamp(coordinate, 0.0f, 1.0f) * static_cast<float>(size)), 0, size);
    };
    const int u0 = texel(std::min(bottomLeft.tex_coord.x, bottomRight.tex_coord.x), textureWidth);
    const int u1 = texel(std::max(bottomLeft.tex_coord.x, bottomRight.tex_coord.x), textureWidth);
    const int v0 = texel(std::min(bottomLeft.tex_coord.y, topLeft.tex_coord.y), textureHeight);
    const int v1 = texel(std::max(bottomLeft.tex_coord.y, topLeft.tex_coord.y), textureHeight);
    const SDL_Rect source{u0, v0, u1 - u0, v1 - v0};
    if (source.w <= 0 || source.h <= 0)
    {
        return false;
    }
    int flip = SDL_FLIP_NONE;
    if ((bottomRight.position.x > bottomLeft.position.x) !=
        (bottomRight.tex_coord.x > bottomLeft.tex_coord.x))
    {
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if ((topLeft.position.y > bottomLeft.position.y) != (topLeft.tex_coord.y > bottomLeft.tex_coord.y))
    {
        flip |= SDL_FLIP_VERTICAL;
    }
    const SDL_Color tint = bottomLeft.color;
    if (mode == RectangleCopies::Kept)
    {
        // At its size, rounded on its own so that a rectangle that moves keeps
        // one copy.
        const auto pixel = [](float value)
        {
            return ClampToInt(std::round(value), -kFarthestPixelInt, kFarthestPixelInt);
        };
        const SDL_Rect placed{pixel(target.x), pixel(target.y), pixel(target.w), pixel(target.h)};
        // A copy far larger than the screen (a piece right before the
        // camera) costs more than it saves.
        const long long area = static_cast<long long>(placed.w) * placed.h;
        const TextureCache::Source* pictures = textures->Find(item.texture);
        if (placed.w > 0 && placed.h > 0 && pictures != nullptr && area <= 4LL * screenWidth * screenHeight)
        {
            bool opaque = false;
            SDL_Texture* copy = kept.Get({pictures->serial, source, placed.w, placed.h, flip, tint},
                                         pictures->pixels, opaque);
            if (copy != nullptr)
            {
                SDL_RenderCopy(renderer, copy, nullptr, &placed);
                return true;
            }
        }
    }
    SDL_SetTextureBlendMode(item.texture, item.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(item.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(item.texture, tint.a);
    if (flip == SDL_FLIP_NONE)
    {
        // The plain copy (the turning one goes through a temporary picture),
        // cut to the screen in whole texels: the software renderer scales
        // the whole target however much of it lies off the screen.
        const int width = screenWidth;
        const int height = screenHeight;
        const float scaleX = target.w / static_cast<float>(source.w);
        const float scaleY = target.h / static_cast<float>(source.h);
        // Texel counts, clamped to the source's in floating point: a quad
        // far off the screen gives no count past it.
        const int left = ClampToInt(std::floor(std::max(0.0f, -target.x) / scaleX), 0, source.w);
        const int top = ClampToInt(std::floor(std::max(0.0f, -target.y) / scaleY), 0, source.h);
        const int right = ClampToInt(
            std::ceil(std::min(target.w, static_cast<float>(width) - target.x) / scaleX), left, source.w);
        const int bottom = ClampToInt(
            std::ceil(std::min(target.h, static_cast<float>(height) - target.y) / scaleY), top, source.h);
        const SDL_Rect cut{source.x + left, source.y + top, right - left, bottom - top};
        const SDL_FRect placed{target.x + static_cast<float>(left) * scaleX,
                               target.y + static_cast<float>(top) * scaleY,
                               static_cast<float>(cut.w) * scaleX, static_cast<float>(cut.h) * scaleY};
        if (cut.w > 0 && cut.h > 0)
        {
            SDL_RenderCopyF(renderer, item.texture, &cut, &placed);
        }
    }
    else
    {
        SDL_RenderCopyExF(renderer, item.texture, &source, &target, 0.0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    }
    SDL_SetTextureColorMod(item.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(item.texture, 255);
    return true;
}

void DrawList::Submit()
{
    SDL_GetRendererOutputSize(renderer, &screenWidth, &screenHeight);
    skippedItems = 0;
    for (const DrawItem& item : items)
    {
        if (item.first + item.count > vertices.size() || !Placeable(vertices.data() + item.first, item.count))
        {
            ++skippedItems;
            continue;
        }
        const std::size_t step = item.quads ? 6 : 3;
        for (std::size_t first = item.first; first + step <= item.first + item.count; first += step)
        {
            if (item.quads && mode != RectangleCopies::None && CopyAsRectangle(item, first))
            {
                continue;
            }
            SDL_SetTextureBlendMode(item.texture, item.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer, item.texture, vertices.data() + first, static_cast<int>(step),
                               nullptr, 0);
        }
    }
}

} // namespace Platform
