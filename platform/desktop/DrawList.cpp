#include "platform/desktop/DrawList.h"

#include "platform/desktop/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

SDL_Color ToSdlColor(Color color)
{
    const auto channel = [](float value)
    {
        return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

DrawList::DrawList(SDL_Renderer* renderer, const TextureCache* textures, RectangleCopies copies,
                   DrawWays ways)
    : renderer(renderer), textures(textures),
      mode(copies == RectangleCopies::Kept && textures == nullptr ? RectangleCopies::Direct : copies),
      ways(ways), kept(renderer)
{
    SDL_RendererInfo info{};
    software = SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SDL_Texture* DrawList::TriangleTexture(const DrawItem& item) const
{
    if (!item.opaque || !ways.unblendedOpaque || textures == nullptr || !software ||
        SDL_GetRenderTarget(renderer) != nullptr)
    {
        return item.texture;
    }
    // The copy is in the window's format, not a target texture's.
    const TextureCache::Source* source = textures->Find(item.texture);
    return source != nullptr && source->opaqueCopy != nullptr ? source->opaqueCopy : item.texture;
}

SDL_BlendMode DrawList::Blending(const DrawItem& item) const
{
    return item.opaque && ways.unblendedOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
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
    int textureWidth = 0;
    int textureHeight = 0;
    SDL_QueryTexture(item.texture, nullptr, nullptr, &textureWidth, &textureHeight);
    const float u0 = std::min(bottomLeft.tex_coord.x, bottomRight.tex_coord.x);
    const float u1 = std::max(bottomLeft.tex_coord.x, bottomRight.tex_coord.x);
    const float v0 = std::min(bottomLeft.tex_coord.y, topLeft.tex_coord.y);
    const float v1 = std::max(bottomLeft.tex_coord.y, topLeft.tex_coord.y);
    const SDL_Rect source{static_cast<int>(std::lround(u0 * textureWidth)),
                          static_cast<int>(std::lround(v0 * textureHeight)),
                          static_cast<int>(std::lround((u1 - u0) * textureWidth)),
                          static_cast<int>(std::lround((v1 - v0) * textureHeight))};
    if (source.w <= 0 || source.h <= 0)
    {
        return false;
    }
    const SDL_FRect target{std::min(bottomLeft.position.x, bottomRight.position.x),
                           std::min(bottomLeft.position.y, topLeft.position.y),
                           std::abs(bottomRight.position.x - bottomLeft.position.x),
                           std::abs(topLeft.position.y - bottomLeft.position.y)};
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
        const int left = static_cast<int>(std::lround(target.x));
        const int top = static_cast<int>(std::lround(target.y));
        const SDL_Rect placed{left, top, static_cast<int>(std::lround(target.w)),
                              static_cast<int>(std::lround(target.h))};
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
    SDL_SetTextureBlendMode(item.texture, Blending(item));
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
        const float left = std::floor(std::max(0.0f, -target.x) / scaleX);
        const float top = std::floor(std::max(0.0f, -target.y) / scaleY);
        const float right = std::ceil(std::min(target.w, static_cast<float>(width) - target.x) / scaleX);
        const float bottom = std::ceil(std::min(target.h, static_cast<float>(height) - target.y) / scaleY);
        const SDL_Rect cut{source.x + static_cast<int>(left), source.y + static_cast<int>(top),
                           std::min(static_cast<int>(right - left), source.w - static_cast<int>(left)),
                           std::min(static_cast<int>(bottom - top), source.h - static_cast<int>(top))};
        const SDL_FRect placed{target.x + left * scaleX, target.y + top * scaleY,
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

bool DrawList::FirstCoversScreen() const
{
    if (items.empty() || !items.front().opaque || !items.front().quads)
    {
        return false;
    }
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    // SDL turns corners into whole pixels; two pixels beyond every edge
    // keep the edge rows covered.
    constexpr float kMargin = 2.0f;
    const DrawItem& item = items.front();
    for (std::size_t first = item.first; first + 6 <= item.first + item.count; first += 6)
    {
        // The corners, as the quad layout above has them.
        const SDL_FPoint bottomLeft = vertices[first].position;
        const SDL_FPoint bottomRight = vertices[first + 1].position;
        const SDL_FPoint topLeft = vertices[first + 2].position;
        const SDL_FPoint topRight = vertices[first + 4].position;
        // Each side's two corners beyond its screen edge: the quad is convex
        // and holds the screen.
        const bool mirroredX = bottomLeft.x > bottomRight.x;
        const bool mirroredY = bottomLeft.y < topLeft.y;
        const float leftmost =
            mirroredX ? std::min(bottomRight.x, topRight.x) : std::max(bottomLeft.x, topLeft.x);
        const float rightmost =
            mirroredX ? std::max(bottomLeft.x, topLeft.x) : std::min(bottomRight.x, topRight.x);
        const float highest =
            mirroredY ? std::max(bottomLeft.y, bottomRight.y) : std::max(topLeft.y, topRight.y);
        const float lowest =
            mirroredY ? std::min(topLeft.y, topRight.y) : std::min(bottomLeft.y, bottomRight.y);
        if (leftmost <= -kMargin && rightmost >= static_cast<float>(width) + kMargin && highest <= -kMargin &&
            lowest >= static_cast<float>(height) + kMargin)
        {
            return true;
        }
    }
    return false;
}

void DrawList::SubmitBatches()
{
    for (std::size_t begin = 0; begin < items.size();)
    {
        SDL_Texture* texture = TriangleTexture(items[begin]);
        const SDL_BlendMode blending = Blending(items[begin]);
        indices.clear();
        std::size_t end = begin;
        for (; end < items.size() &&
               (end == begin ||
                (ways.batches && TriangleTexture(items[end]) == texture && Blending(items[end]) == blending));
             ++end)
        {
            for (std::size_t i = 0; i < items[end].count; ++i)
            {
                indices.push_back(static_cast<int>(items[end].first + i));
            }
        }
        if (!indices.empty())
        {
            SDL_SetTextureBlendMode(texture, blending);
            SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                               indices.data(), static_cast<int>(indices.size()));
        }
        begin = end;
    }
}

void DrawList::Submit()
{
    SDL_GetRendererOutputSize(renderer, &screenWidth, &screenHeight);
    if (!software)
    {
        SubmitBatches();
        return;
    }
    for (const DrawItem& item : items)
    {
        SDL_Texture* texture = TriangleTexture(item);
        const std::size_t step = item.quads ? 6 : 3;
        for (std::size_t first = item.first; first + step <= item.first + item.count; first += step)
        {
            if (item.quads && mode != RectangleCopies::None && CopyAsRectangle(item, first))
            {
                continue;
            }
            SDL_SetTextureBlendMode(texture, Blending(item));
            SDL_RenderGeometry(renderer, texture, vertices.data() + first, static_cast<int>(step), nullptr,
                               0);
        }
    }
}

} // namespace Platform
