/*
 * Checks CutCopySpan and CutTriangle, which cut drawing down to the screen, against tables of
 * worked cases. The span test compares each result with hand-computed spans in order, after
 * dropping expected spans that have no pixels. The triangle test has no expected vertices. It
 * checks properties of the output instead: the total area, the screen bounds, and the texture
 * coordinates and colour at each vertex, which PlaneAt recomputes from the uncut triangle. Every
 * case runs under its name as a trace, so a failure tells which row it came from.
 */
#include "platform/desktop/ScreenCut.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Platform;

namespace
{

// Puts all four fields into one string, so a single comparison covers the whole span and a failure
// prints both in readable form: {9, 3, 0, 75} becomes "texels 9+3 over 0..75".
std::string Describe(const CopySpan& span)
{
    return "texels " + std::to_string(span.sourceStart) + "+" + std::to_string(span.sourceCount) + " over " +
           std::to_string(span.screenStart) + ".." + std::to_string(span.screenEnd);
}

// The texture coordinates and colour the triangle's plane gives at (x, y):
// what the renderer interpolates there, cut or not.
SDL_Vertex PlaneAt(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, double x, double y)
{
    // Twice the signed area. The numerators of wb and wc carry the same sign, so either winding
    // gives the same weights. The triangle must not be degenerate, as a zero area would be divided
    // by.
    const double area = (static_cast<double>(b.position.x) - a.position.x) * (c.position.y - a.position.y) -
                        (static_cast<double>(c.position.x) - a.position.x) * (b.position.y - a.position.y);
    const double wb = ((x - a.position.x) * (c.position.y - a.position.y) -
                       (c.position.x - a.position.x) * (y - a.position.y)) /
                      area;
    const double wc = ((b.position.x - a.position.x) * (y - a.position.y) -
                       (x - a.position.x) * (b.position.y - a.position.y)) /
                      area;
    // The three weights sum to 1, which makes the mix return a's values exactly at a, where wb and
    // wc are 0.
    const double wa = 1.0 - wb - wc;
    const auto mix = [&](double va, double vb, double vc)
    {
        return wa * va + wb * vb + wc * vc;
    };
    const auto channel = [&](Uint8 SDL_Color::*member)
    {
        // Rounds to the nearest step rather than truncating. The result fits a Uint8 because the
        // weights lie between 0 and 1, up to rounding, for points inside the triangle.
        return static_cast<Uint8>(std::lround(mix(a.color.*member, b.color.*member, c.color.*member)));
    };
    return {{static_cast<float>(x), static_cast<float>(y)},
            {channel(&SDL_Color::r), channel(&SDL_Color::g), channel(&SDL_Color::b), channel(&SDL_Color::a)},
            {static_cast<float>(mix(a.tex_coord.x, b.tex_coord.x, c.tex_coord.x)),
             static_cast<float>(mix(a.tex_coord.y, b.tex_coord.y, c.tex_coord.y))}};
}

// Adds up the triangles' areas without regard to winding, so pieces wound opposite ways can't
// cancel out, and pieces that overlap count twice and show up as too much area.
double Area(const std::vector<SDL_Vertex>& triangles)
{
    double total = 0.0;
    // Written as i + 2 < size() because size() - 2 would wrap around for an empty list.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
    {
        const SDL_FPoint& a = triangles[i].position;
        const SDL_FPoint& b = triangles[i + 1].position;
        const SDL_FPoint& c = triangles[i + 2].position;
        total += std::abs((static_cast<double>(b.x) - a.x) * (c.y - a.y) -
                          (static_cast<double>(c.x) - a.x) * (b.y - a.y)) *
                 0.5;
    }
    return total;
}

} // namespace

// Each span draws whole texels where they are whole on the screen and the
// one texel an edge cuts through over its visible part, mirrored texels
// counted from the far end; nothing of it lies off the screen.
TEST(ScreenCutCopies, SpansCoverTheVisiblePartTexelForTexel)
{
    struct Case
    {
        const char* name;
        float start;
        float length;
        int count;
        bool mirrored;
        // Spans run left to right on the screen and share their edges. For "past the left edge" a
        // texel is 93 / 4 = 23.25 pixels wide, so texel 9 runs from -8.45 to 14.8 and shows over
        // 0..15, and texels 10 and 11 end at 61.3, rounded to 61. Mirrored, texel 11 is the one
        // off the screen and 10 the one cut.
        std::vector<CopySpan> expected;
    };
    // A screen 540 pixels across; the copies show texels 0 .. count of a
    // picture from texel 8.
    const Case cases[] = {
        {"wholly on the screen", 10.3f, 57.4f, 4, false, {{8, 4, 10, 68}}},
        {"past the left edge", -31.7f, 93.0f, 4, false, {{9, 1, 0, 15}, {10, 2, 15, 61}}},
        {"past the left edge, mirrored", -31.7f, 93.0f, 4, true, {{10, 1, 0, 15}, {8, 2, 15, 61}}},
        {"past both edges", -50.0f, 1000.0f, 10, false, {{8, 1, 0, 50}, {9, 4, 50, 450}, {13, 1, 450, 540}}},
        {"past both edges, mirrored",
         -50.0f,
         1000.0f,
         10,
         true,
         {{17, 1, 0, 50}, {13, 4, 50, 450}, {12, 1, 450, 540}}},
        {"one texel far wider than the screen", -10000.0f, 20000.0f, 1, false, {{8, 1, 0, 540}}},
        {"both edges inside one texel", -1000.0f, 4000.0f, 2, false, {{8, 1, 0, 540}}},
        {"ending on a texel's edge", -25.0f, 100.0f, 4, false, {{8, 1, 0, 0}, {9, 3, 0, 75}}},
        {"wholly off the screen", 600.0f, 40.0f, 4, false, {}},
        {"no length", 10.0f, 0.0f, 4, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Three are enough: a texel cut by the left edge, the run of whole texels, and a texel cut
        // by the right edge.
        std::array<CopySpan, 3> spans{};
        const int count = CutCopySpan(c.start, c.length, 8, c.count, c.mirrored, 540, spans);
        std::vector<CopySpan> expected;
        for (const CopySpan& span : c.expected)
        {
            // A span the rounding leaves without pixels is not given.
            if (span.screenEnd > span.screenStart)
            {
                expected.push_back(span);
            }
        }
        // Has to be an assertion that stops the test, since the loop below indexes both lists up
        // to count.
        ASSERT_EQ(count, static_cast<int>(expected.size()));
        for (int i = 0; i < count; ++i)
        {
            EXPECT_EQ(Describe(spans[i]), Describe(expected[i]));
        }
    }
}

// The cut keeps the part of a triangle on the screen, no more, with the
// texture coordinates and colours its plane has there, for triangles far
// larger than the screen too.
TEST(ScreenCutTriangles, TheVisiblePartKeepsItsTextureCoordinatesAndColours)
{
    struct Case
    {
        const char* name;
        SDL_Vertex a;
        SDL_Vertex b;
        SDL_Vertex c;
        // The area it has on the 540 x 960 screen.
        double area;
    };
    // The alphas differ as well as the colours, so the fourth channel's mixing is tested too.
    const SDL_Color red{255, 0, 0, 255};
    const SDL_Color green{0, 255, 0, 128};
    const SDL_Color blue{0, 0, 255, 0};
    const Case cases[] = {
        {"wholly on the screen",
         {{10, 10}, red, {0, 0}},
         {{300, 20}, green, {1, 0}},
         {{40, 500}, blue, {0, 1}},
         0.5 * (290.0 * 490.0 - 30.0 * 10.0)},
        {"over the screen",
         {{-2000, -3000}, red, {0, 0}},
         {{5000, -3000}, green, {1, 0}},
         {{-2000, 9000}, blue, {0, 1}},
         540.0 * 960.0},
        {"half over the left edge",
         {{-100, 100}, red, {0, 0}},
         {{100, 100}, green, {1, 0}},
         {{-100, 300}, blue, {1, 1}},
         0.5 * 100.0 * 100.0},
        {"a corner millions of pixels off",
         {{100, 100}, red, {0.2f, 0.3f}},
         {{4.0e6f, 200}, green, {0.9f, 0.1f}},
         {{300, 7.0e6f}, blue, {0.5f, 1}},
         -1.0},
        {"wholly off the screen",
         {{600, 10}, red, {0, 0}},
         {{900, 10}, green, {1, 0}},
         {{700, 300}, blue, {0, 1}},
         0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<SDL_Vertex> cut;
        CutTriangle(c.a, c.b, c.c, 540.0f, 960.0f, cut);
        ASSERT_EQ(cut.size() % 3, 0U);
        // A negative area marks a case whose exact value isn't worked out; it only has to leave a
        // sizeable part visible.
        if (c.area >= 0.0)
        {
            // The tolerance is a thousandth of the area, but never below 0.001, so an expected
            // area of 0 still allows for rounding. For the full screen it is about 518 square
            // pixels.
            EXPECT_NEAR(Area(cut), c.area, 1e-3 * std::max(c.area, 1.0));
        }
        else
        {
            EXPECT_GT(Area(cut), 1000.0);
        }
        for (const SDL_Vertex& vertex : cut)
        {
            // The bounds are exact, with no tolerance: a vertex even slightly past an edge fails.
            EXPECT_GE(vertex.position.x, 0.0f);
            EXPECT_LE(vertex.position.x, 540.0f);
            EXPECT_GE(vertex.position.y, 0.0f);
            EXPECT_LE(vertex.position.y, 960.0f);
            const SDL_Vertex plane = PlaneAt(c.a, c.b, c.c, vertex.position.x, vertex.position.y);
            EXPECT_NEAR(vertex.tex_coord.x, plane.tex_coord.x, 1e-4);
            EXPECT_NEAR(vertex.tex_coord.y, plane.tex_coord.y, 1e-4);
            // One step of difference is allowed, as both sides round to whole colour values.
            EXPECT_NEAR(vertex.color.r, plane.color.r, 1);
            EXPECT_NEAR(vertex.color.g, plane.color.g, 1);
            EXPECT_NEAR(vertex.color.b, plane.color.b, 1);
            EXPECT_NEAR(vertex.color.a, plane.color.a, 1);
        }
    }
}
