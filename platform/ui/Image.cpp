#include "platform/ui/Graphic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace Platform
{

namespace
{

// The sprite's rectangle in texture coordinates (0 .. 1).
Rect SpriteUv(const Sprite* sprite)
{
    if (sprite == nullptr || sprite->texture == nullptr || sprite->texture->width <= 0 ||
        sprite->texture->height <= 0)
    {
        return {0.0f, 0.0f, 1.0f, 1.0f};
    }
    const float width = static_cast<float>(sprite->texture->width);
    const float height = static_cast<float>(sprite->texture->height);
    return {sprite->rect.x / width, sprite->rect.y / height, sprite->rect.width / width,
            sprite->rect.height / height};
}

// The point of `area` at fractions (fx, fy), with the matching uv.
UIVertex At(Rect area, Rect uv, float fx, float fy, Color color)
{
    return {{area.x + area.width * fx, area.y + area.height * fy, 0.0f},
            color,
            {uv.x + uv.width * fx, uv.y + uv.height * fy}};
}

// Where the ray from centre (fractions of the area) at angle (radians,
// counter-clockwise from +x) leaves the unit square [x0, x1] x [y0, y1].
std::array<float, 2> RayExit(float cx, float cy, float angle, float x0, float y0, float x1, float y1)
{
    const float dx = std::cos(angle);
    const float dy = std::sin(angle);
    float t = 1e9f;
    if (dx > 1e-6f)
    {
        t = std::min(t, (x1 - cx) / dx);
    }
    else if (dx < -1e-6f)
    {
        t = std::min(t, (x0 - cx) / dx);
    }
    if (dy > 1e-6f)
    {
        t = std::min(t, (y1 - cy) / dy);
    }
    else if (dy < -1e-6f)
    {
        t = std::min(t, (y0 - cy) / dy);
    }
    return {std::clamp(cx + dx * t, x0, x1), std::clamp(cy + dy * t, y0, y1)};
}

// A border of pixels; one that is not a number or negative is none.
float BorderPixels(float value)
{
    return std::isfinite(value) && value > 0.0f ? value : 0.0f;
}

// At most so many tiles a region: a tiny picture over a huge rectangle
// grows its tiles rather than the mesh.
constexpr float kMaxTiles = 16384.0f;

} // namespace

Vector2 Image::nativeSize() const
{
    if (sprite == nullptr)
    {
        return {0.0f, 0.0f};
    }
    return {sprite->rect.width, sprite->rect.height};
}

void Image::SetNativeSize()
{
    if (sprite != nullptr)
    {
        RectTransform& area = rectTransform();
        area.SetAnchors(area.anchorMin, area.anchorMin);
        area.SetSizeDelta(nativeSize());
    }
}

void Image::PopulateMesh(std::vector<UIVertex>& triangles)
{
    const Rect area = rectTransform().rect();
    const Color shade = drawColor();
    switch (type)
    {
    case Type::Sliced:
        AddSliced(triangles, area, shade);
        return;
    case Type::Filled:
        AddFilled(triangles, area, shade);
        return;
    case Type::Tiled:
        AddTiled(triangles, area, shade);
        return;
    case Type::Simple:
        break;
    }
    AddQuad(triangles, area, SpriteUv(sprite.get()), shade);
}

void Image::AddSliced(std::vector<UIVertex>& triangles, Rect area, Color shade) const
{
    const Rect uv = SpriteUv(sprite.get());
    const Vector2 native = nativeSize();
    if (native.x <= 0.0f || native.y <= 0.0f)
    {
        AddQuad(triangles, area, uv, shade);
        return;
    }
    // Borders keep their pixel size, shrunk together when the area is smaller.
    const Vector4 edges(BorderPixels(border.x), BorderPixels(border.y), BorderPixels(border.z),
                        BorderPixels(border.w));
    const float horizontal = edges.x + edges.z;
    const float vertical = edges.y + edges.w;
    const float shrinkX = horizontal > area.width && horizontal > 0.0f ? area.width / horizontal : 1.0f;
    const float shrinkY = vertical > area.height && vertical > 0.0f ? area.height / vertical : 1.0f;
    const std::array<float, 4> xs{area.xMin(), area.xMin() + edges.x * shrinkX,
                                  area.xMax() - edges.z * shrinkX, area.xMax()};
    const std::array<float, 4> ys{area.yMin(), area.yMin() + edges.y * shrinkY,
                                  area.yMax() - edges.w * shrinkY, area.yMax()};
    const std::array<float, 4> us{uv.xMin(), uv.xMin() + uv.width * edges.x / native.x,
                                  uv.xMax() - uv.width * edges.z / native.x, uv.xMax()};
    const std::array<float, 4> vs{uv.yMin(), uv.yMin() + uv.height * edges.y / native.y,
                                  uv.yMax() - uv.height * edges.w / native.y, uv.yMax()};
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            const Rect cell{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
            if (cell.width <= 0.0f || cell.height <= 0.0f)
            {
                continue;
            }
            AddQuad(triangles, cell,
                    {us[column], vs[row], us[column + 1] - us[column], vs[row + 1] - vs[row]}, shade);
        }
    }
}

void Image::AddTiles(std::vector<UIVertex>& triangles, Rect area, Rect uv, float tileWidth, float tileHeight,
                     Color color)
{
    if (!(area.width > 0.0f) || !(area.height > 0.0f) || !std::isfinite(area.width) ||
        !std::isfinite(area.height))
    {
        return;
    }
    float width = tileWidth > 0.0f ? tileWidth : area.width;
    float height = tileHeight > 0.0f ? tileHeight : area.height;
    float columns = std::ceil(area.width / width - 1e-4f);
    float rows = std::ceil(area.height / height - 1e-4f);
    if (columns * rows > kMaxTiles)
    {
        // Grown evenly, then along the long side alone where the short side
        // is down to one tile.
        const float grow = std::sqrt(columns * rows / kMaxTiles);
        width *= grow;
        height *= grow;
        columns = std::ceil(area.width / width - 1e-4f);
        rows = std::ceil(area.height / height - 1e-4f);
        if (columns > kMaxTiles / rows)
        {
            columns = std::floor(kMaxTiles / rows);
            width = area.width / columns;
        }
        if (rows > kMaxTiles / columns)
        {
            rows = std::floor(kMaxTiles / columns);
            height = area.height / rows;
        }
    }
    const int across = static_cast<int>(std::max(columns, 1.0f));
    const int down = static_cast<int>(std::max(rows, 1.0f));
    for (int row = 0; row < down; ++row)
    {
        const float y = static_cast<float>(row) * height;
        const float rowHeight = std::min(height, area.height - y);
        for (int column = 0; column < across; ++column)
        {
            const float x = static_cast<float>(column) * width;
            const float columnWidth = std::min(width, area.width - x);
            AddQuad(triangles, {area.x + x, area.y + y, columnWidth, rowHeight},
                    {uv.x, uv.y, uv.width * columnWidth / width, uv.height * rowHeight / height}, color);
        }
    }
}

void Image::AddTiled(std::vector<UIVertex>& triangles, Rect area, Color shade) const
{
    const Rect uv = SpriteUv(sprite.get());
    const Vector2 native = nativeSize();
    if (native.x <= 0.0f || native.y <= 0.0f)
    {
        AddQuad(triangles, area, uv, shade);
        return;
    }
    // Borders keep their pixel size (shrunk together when the area is
    // smaller), the edges between them repeat along their length and the
    // middle both ways, each at the picture's own size in units.
    const float left = BorderPixels(border.x);
    const float bottom = BorderPixels(border.y);
    const float right = BorderPixels(border.z);
    const float top = BorderPixels(border.w);
    const float shrinkX =
        left + right > area.width && left + right > 0.0f ? area.width / (left + right) : 1.0f;
    const float shrinkY =
        bottom + top > area.height && bottom + top > 0.0f ? area.height / (bottom + top) : 1.0f;
    const std::array<float, 4> xs{area.xMin(), area.xMin() + left * shrinkX, area.xMax() - right * shrinkX,
                                  area.xMax()};
    const std::array<float, 4> ys{area.yMin(), area.yMin() + bottom * shrinkY, area.yMax() - top * shrinkY,
                                  area.yMax()};
    const std::array<float, 4> us{uv.xMin(), uv.xMin() + uv.width * left / native.x,
                                  uv.xMax() - uv.width * right / native.x, uv.xMax()};
    const std::array<float, 4> vs{uv.yMin(), uv.yMin() + uv.height * bottom / native.y,
                                  uv.yMax() - uv.height * top / native.y, uv.yMax()};
    // The middle of the picture, in units: the size its tiles repeat at.
    const float middleWidth = native.x - left - right;
    const float middleHeight = native.y - bottom - top;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            const Rect cell{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
            const Rect cellUv{us[column], vs[row], us[column + 1] - us[column], vs[row + 1] - vs[row]};
            // Corners stretch (to their own size unless shrunk); the rest
            // repeats along the axes where it lies between two borders.
            AddTiles(triangles, cell, cellUv, column == 1 ? middleWidth : 0.0f,
                     row == 1 ? middleHeight : 0.0f, shade);
        }
    }
}

void Image::AddFilled(std::vector<UIVertex>& triangles, Rect area, Color shade) const
{
    const Rect uv = SpriteUv(sprite.get());
    // A fill that is not a number fills nothing.
    const float amount = std::isnan(fillAmount) ? 0.0f : std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f)
    {
        return;
    }
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical)
    {
        float x0 = 0.0f;
        float y0 = 0.0f;
        float x1 = 1.0f;
        float y1 = 1.0f;
        const bool fromFar = fillOrigin == 1;
        if (fillMethod == FillMethod::Horizontal)
        {
            (fromFar ? x0 : x1) = fromFar ? 1.0f - amount : amount;
        }
        else
        {
            (fromFar ? y0 : y1) = fromFar ? 1.0f - amount : amount;
        }
        const UIVertex a = At(area, uv, x0, y0, shade);
        const UIVertex b = At(area, uv, x0, y1, shade);
        const UIVertex c = At(area, uv, x1, y1, shade);
        const UIVertex d = At(area, uv, x1, y0, shade);
        triangles.insert(triangles.end(), {a, b, c, c, d, a});
        return;
    }
    // Radial fills: a fan about the centre, sweeping from the origin's
    // direction by amount x the method's full angle.
    constexpr float pi = std::numbers::pi_v<float>;
    float cx = 0.5f;
    float cy = 0.5f;
    float start = 0.0f;
    float full = 2.0f * pi;
    const int origin = ((fillOrigin % 4) + 4) % 4;
    if (fillMethod == FillMethod::Radial90)
    {
        full = 0.5f * pi;
        const std::array<std::array<float, 3>, 4> corners{
            {{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 1.5f * pi}, {1.0f, 1.0f, pi}, {1.0f, 0.0f, 0.5f * pi}}};
        cx = corners[origin][0];
        cy = corners[origin][1];
        // Clockwise sweeps start at the corner's counter-clockwise edge.
        start = corners[origin][2] + (fillClockwise ? 0.5f * pi : 0.0f);
    }
    else if (fillMethod == FillMethod::Radial180)
    {
        full = pi;
        const std::array<std::array<float, 3>, 4> edges{
            {{0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 1.5f * pi}, {0.5f, 1.0f, pi}, {1.0f, 0.5f, 0.5f * pi}}};
        cx = edges[origin][0];
        cy = edges[origin][1];
        start = edges[origin][2] + (fillClockwise ? pi : 0.0f);
    }
    else
    {
        // Towards the origin's edge: bottom, left, top, right.
        const std::array<float, 4> towards{1.5f * pi, pi, 0.5f * pi, 0.0f};
        start = towards[origin];
    }
    // The outline runs from where the start ray leaves the square, through
    // every corner the sweep passes, to where the end ray leaves it.
    const float direction = fillClockwise ? -1.0f : 1.0f;
    const float sweep = full * amount;
    std::vector<std::pair<float, std::array<float, 2>>> outline;
    outline.push_back({0.0f, RayExit(cx, cy, start, 0.0f, 0.0f, 1.0f, 1.0f)});
    for (const std::array<float, 2>& corner :
         {std::array<float, 2>{0.0f, 0.0f}, std::array<float, 2>{0.0f, 1.0f},
          std::array<float, 2>{1.0f, 1.0f}, std::array<float, 2>{1.0f, 0.0f}})
    {
        if (corner[0] == cx && corner[1] == cy)
        {
            continue;
        }
        float along = (std::atan2(corner[1] - cy, corner[0] - cx) - start) * direction;
        along = std::fmod(along, 2.0f * pi);
        if (along < 0.0f)
        {
            along += 2.0f * pi;
        }
        if (along > 1e-5f && along < sweep - 1e-5f)
        {
            outline.push_back({along, corner});
        }
    }
    std::sort(outline.begin() + 1, outline.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    outline.push_back({sweep, RayExit(cx, cy, start + sweep * direction, 0.0f, 0.0f, 1.0f, 1.0f)});
    const UIVertex centre = At(area, uv, cx, cy, shade);
    for (std::size_t i = 0; i + 1 < outline.size(); ++i)
    {
        const auto& from = outline[i].second;
        const auto& to = outline[i + 1].second;
        triangles.insert(triangles.end(),
                         {centre, At(area, uv, from[0], from[1], shade), At(area, uv, to[0], to[1], shade)});
    }
}

} // namespace Platform
