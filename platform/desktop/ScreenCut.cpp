#include "platform/desktop/ScreenCut.h"

#include "platform/desktop/DrawList.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

namespace
{

// Texel positions this close to a whole texel are taken as it, so a copy
// wholly on the screen is not split over a rounding step.
constexpr float kTexelSnap = 1e-3f;

float Snapped(float texel)
{
    const float whole = std::round(texel);
    return std::abs(texel - whole) < kTexelSnap ? whole : texel;
}

// A vertex being cut, in doubles: the far end of a huge triangle and the
// screen's edge differ by many orders of magnitude.
struct Point
{
    double x = 0.0;
    double y = 0.0;
    double u = 0.0;
    double v = 0.0;
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 0.0;
};

Point ToPoint(const SDL_Vertex& vertex)
{
    return {vertex.position.x,
            vertex.position.y,
            vertex.tex_coord.x,
            vertex.tex_coord.y,
            static_cast<double>(vertex.color.r),
            static_cast<double>(vertex.color.g),
            static_cast<double>(vertex.color.b),
            static_cast<double>(vertex.color.a)};
}

Point Lerp(const Point& p, const Point& q, double t)
{
    const auto mix = [t](double from, double to)
    {
        return from + (to - from) * t;
    };
    return {mix(p.x, q.x), mix(p.y, q.y), mix(p.u, q.u), mix(p.v, q.v),
            mix(p.r, q.r), mix(p.g, q.g), mix(p.b, q.b), mix(p.a, q.a)};
}

SDL_Vertex ToVertex(const Point& point)
{
    const auto channel = [](double value)
    {
        return static_cast<Uint8>(std::clamp(std::round(value), 0.0, 255.0));
    };
    return {{static_cast<float>(point.x), static_cast<float>(point.y)},
            {channel(point.r), channel(point.g), channel(point.b), channel(point.a)},
            {static_cast<float>(std::clamp(point.u, 0.0, 1.0)),
             static_cast<float>(std::clamp(point.v, 0.0, 1.0))}};
}

// A triangle cut by four half-planes has at most seven corners.
struct Polygon
{
    std::array<Point, 8> points{};
    std::size_t size = 0;
};

// Keeps the part of the polygon where inside(point) >= 0; inside is affine,
// so an edge crosses the line where it changes sign.
template <typename Inside> Polygon Clip(const Polygon& polygon, Inside inside)
{
    Polygon kept;
    for (std::size_t i = 0; i < polygon.size; ++i)
    {
        const Point& p = polygon.points[i];
        const Point& q = polygon.points[(i + 1) % polygon.size];
        const double dp = inside(p);
        const double dq = inside(q);
        // Room is never short for a triangle; the test keeps a rounding
        // freak from writing past the end.
        if (dp >= 0.0 && kept.size < kept.points.size())
        {
            kept.points[kept.size++] = p;
        }
        if ((dp >= 0.0) != (dq >= 0.0) && kept.size < kept.points.size())
        {
            kept.points[kept.size++] = Lerp(p, q, dp / (dp - dq));
        }
    }
    return kept;
}

} // namespace

int CutCopySpan(float start, float length, int sourceStart, int sourceCount, bool mirrored, int screenSize,
                std::array<CopySpan, 3>& spans)
{
    const float end = start + length;
    const float visibleStart = std::max(start, 0.0f);
    const float visibleEnd = std::min(end, static_cast<float>(screenSize));
    if (!(length > 0.0f) || sourceCount <= 0 || !(visibleEnd > visibleStart))
    {
        return 0;
    }
    const float count = static_cast<float>(sourceCount);
    const float scale = length / count;
    // Where the screen's edges fall, in texels from the copy's start.
    const float first = std::clamp(Snapped((visibleStart - start) / scale), 0.0f, count);
    const float last = std::clamp(Snapped((visibleEnd - start) / scale), first, count);
    const int firstWhole = ClampToInt(std::ceil(first), 0, sourceCount);
    const int lastWhole = ClampToInt(std::floor(last), 0, sourceCount);
    const auto pixel = [screenSize](float position)
    {
        return ClampToInt(std::round(position), 0, screenSize);
    };
    const auto at = [start, scale](int texel)
    {
        return start + static_cast<float>(texel) * scale;
    };
    int filled = 0;
    // Texels [from, to) counted from the copy's start on the screen.
    const auto add = [&](int from, int to, float screenFrom, float screenTo)
    {
        const int left = pixel(screenFrom);
        const int right = pixel(screenTo);
        if (to <= from || right <= left)
        {
            return;
        }
        const int offset = mirrored ? sourceCount - to : from;
        spans[filled++] = {sourceStart + offset, to - from, left, right};
    };
    if (firstWhole > lastWhole)
    {
        // Both edges cut through one texel.
        add(lastWhole, lastWhole + 1, visibleStart, visibleEnd);
        return filled;
    }
    if (first < static_cast<float>(firstWhole))
    {
        add(firstWhole - 1, firstWhole, visibleStart, at(firstWhole));
    }
    add(firstWhole, lastWhole, at(firstWhole), at(lastWhole));
    if (last > static_cast<float>(lastWhole))
    {
        add(lastWhole, lastWhole + 1, at(lastWhole), visibleEnd);
    }
    return filled;
}

void CutTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, float width, float height,
                 std::vector<SDL_Vertex>& out)
{
    Polygon polygon;
    polygon.points[0] = ToPoint(a);
    polygon.points[1] = ToPoint(b);
    polygon.points[2] = ToPoint(c);
    polygon.size = 3;
    const double right = width;
    const double bottom = height;
    polygon = Clip(polygon, [](const Point& p) { return p.x; });
    polygon = Clip(polygon, [right](const Point& p) { return right - p.x; });
    polygon = Clip(polygon, [](const Point& p) { return p.y; });
    polygon = Clip(polygon, [bottom](const Point& p) { return bottom - p.y; });
    if (polygon.size < 3)
    {
        return;
    }
    const SDL_Vertex pivot = ToVertex(polygon.points[0]);
    for (std::size_t i = 1; i + 1 < polygon.size; ++i)
    {
        out.insert(out.end(), {pivot, ToVertex(polygon.points[i]), ToVertex(polygon.points[i + 1])});
    }
}

} // namespace Platform
