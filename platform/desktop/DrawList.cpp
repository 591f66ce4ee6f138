#include "platform/desktop/DrawList.h"

#include "platform/desktop/ScreenCut.h"
#include "platform/desktop/TextureCache.h"

#include <algorithm>
#include <array>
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

namespace
{

// Corners this close count as in line.
constexpr float kPixel = 0.01f;

bool Same(float a, float b)
{
    return std::abs(a - b) <= kPixel;
}

bool SameColor(const SDL_Color& a, const SDL_Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The quad of six vertices (the layout above) lies upright on the screen in
// one colour: SDL's software renderer takes its two triangles for a
// rectangle copy.
bool UprightInOneColor(const SDL_Vertex* quad)
{
    const SDL_Vertex& bottomLeft = quad[0];
    const SDL_Vertex& bottomRight = quad[1];
    const SDL_Vertex& topLeft = quad[2];
    const SDL_Vertex& topRight = quad[4];
    return Same(bottomLeft.position.y, bottomRight.position.y) &&
           Same(topLeft.position.y, topRight.position.y) && Same(bottomLeft.position.x, topLeft.position.x) &&
           Same(bottomRight.position.x, topRight.position.x) &&
           SameColor(bottomLeft.color, bottomRight.color) && SameColor(bottomLeft.color, topLeft.color) &&
           SameColor(bottomLeft.color, topRight.color);
}

// Every vertex lies within `margin` pixels of the screen.
bool Within(const SDL_Vertex* vertices, std::size_t count, float width, float height, float margin)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        const SDL_FPoint& at = vertices[i].position;
        if (at.x < -margin || at.x > width + margin || at.y < -margin || at.y > height + margin)
        {
            return false;
        }
    }
    return true;
}

// SDL's software renderer multiplies two coordinate differences of a
// triangle, in half pixels, in an int: spans up to this many pixels fit.
constexpr float kSafeTriangleSpan = 16000.0f;

} // namespace

bool DrawList::CopyAsRectangle(const DrawItem& item, std::size_t first)
{
    // The corners, as the quad layout above has them.
    const SDL_Vertex& bottomLeft = vertices[first];
    const SDL_Vertex& bottomRight = vertices[first + 1];
    const SDL_Vertex& topLeft = vertices[first + 2];
    const SDL_Vertex& topRight = vertices[first + 4];
    const bool alignedTexture =
        bottomLeft.tex_coord.x == topLeft.tex_coord.x && bottomRight.tex_coord.x == topRight.tex_coord.x &&
        bottomLeft.tex_coord.y == bottomRight.tex_coord.y && topLeft.tex_coord.y == topRight.tex_coord.y;
    if (!UprightInOneColor(vertices.data() + first) || !alignedTexture)
    {
        return false;
    }
    const SDL_FRect target{std::min(bottomLeft.position.x, bottomRight.position.x),
                           std::min(bottomLeft.position.y, topLeft.position.y),
                           std::abs(bottomRight.position.x - bottomLeft.position.x),
                           std::abs(topLeft.position.y - bottomLeft.position.y)};
    // A quad of no area (a scale of 0) covers no pixel, nor does one wholly
    // off the screen.
    constexpr float kNoArea = 1e-3f;
    if (target.w < kNoArea || target.h < kNoArea || target.x >= static_cast<float>(screenWidth) ||
        target.y >= static_cast<float>(screenHeight) || target.x + target.w <= 0.0f ||
        target.y + target.h <= 0.0f)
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
                // The copy is at its drawn size: its part on the screen is a
                // rectangle of whole pixels.
                const SDL_Rect screen{0, 0, screenWidth, screenHeight};
                SDL_Rect shown{};
                if (SDL_IntersectRect(&placed, &screen, &shown) == SDL_TRUE)
                {
                    const SDL_Rect from{shown.x - placed.x, shown.y - placed.y, shown.w, shown.h};
                    SDL_RenderCopy(renderer, copy, &from, &shown);
                }
                return true;
            }
        }
    }
    SDL_SetTextureBlendMode(item.texture, Blending(item));
    SDL_SetTextureColorMod(item.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(item.texture, tint.a);
    // Cut to the screen (ScreenCut.h): the software renderer scales a copy
    // that reaches past the screen's edge into a temporary picture of its
    // whole size.
    std::array<CopySpan, 3> across{};
    std::array<CopySpan, 3> down{};
    const int columns = CutCopySpan(target.x, target.w, source.x, source.w, (flip & SDL_FLIP_HORIZONTAL) != 0,
                                    screenWidth, across);
    const int rows = CutCopySpan(target.y, target.h, source.y, source.h, (flip & SDL_FLIP_VERTICAL) != 0,
                                 screenHeight, down);
    for (int row = 0; row < rows; ++row)
    {
        for (int column = 0; column < columns; ++column)
        {
            const CopySpan& x = across[column];
            const CopySpan& y = down[row];
            const SDL_Rect from{x.sourceStart, y.sourceStart, x.sourceCount, y.sourceCount};
            const SDL_Rect to{x.screenStart, y.screenStart, x.screenEnd - x.screenStart,
                              y.screenEnd - y.screenStart};
            if (flip == SDL_FLIP_NONE)
            {
                SDL_RenderCopy(renderer, item.texture, &from, &to);
            }
            else
            {
                SDL_RenderCopyEx(renderer, item.texture, &from, &to, 0.0, nullptr,
                                 static_cast<SDL_RendererFlip>(flip));
            }
        }
    }
    SDL_SetTextureColorMod(item.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(item.texture, 255);
    return true;
}

bool DrawList::FirstCoversScreen() const
{
    if (items.empty() || !items.front().opaque || !items.front().quads ||
        items.front().first + items.front().count > vertices.size() ||
        !Placeable(vertices.data() + items.front().first, items.front().count))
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
            const DrawItem& item = items[end];
            if (item.first + item.count > vertices.size() ||
                !Placeable(vertices.data() + item.first, item.count))
            {
                ++skippedItems;
                continue;
            }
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

void DrawList::DrawTriangles(const DrawItem& item, std::size_t first, std::size_t count)
{
    SDL_Texture* texture = TriangleTexture(item);
    SDL_SetTextureBlendMode(texture, Blending(item));
    const SDL_Vertex* shape = vertices.data() + first;
    const float width = static_cast<float>(screenWidth);
    const float height = static_cast<float>(screenHeight);
    // SDL cuts triangles to the screen pixel by pixel, exactly and without
    // a temporary picture, while their sizes fit its ints; a quad it takes
    // for a rectangle it copies as one, so that must lie on the screen.
    const float margin = count == 6 && UprightInOneColor(shape)
                             ? 0.0f
                             : std::max(0.0f, (kSafeTriangleSpan - std::max(width, height)) * 0.5f);
    if (Within(shape, count, width, height, margin))
    {
        SDL_RenderGeometry(renderer, texture, shape, static_cast<int>(count), nullptr, 0);
        return;
    }
    cut.clear();
    for (std::size_t i = 0; i + 3 <= count; i += 3)
    {
        CutTriangle(shape[i], shape[i + 1], shape[i + 2], width, height, cut);
    }
    // One call each, so that SDL pairs none of them up into a rectangle.
    for (std::size_t i = 0; i + 3 <= cut.size(); i += 3)
    {
        SDL_RenderGeometry(renderer, texture, cut.data() + i, 3, nullptr, 0);
    }
}

void DrawList::Submit()
{
    SDL_GetRendererOutputSize(renderer, &screenWidth, &screenHeight);
    skippedItems = 0;
    if (!software)
    {
        SubmitBatches();
        return;
    }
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
            DrawTriangles(item, first, step);
        }
    }
}

} // namespace Platform
