#pragma once
// ScreenCut: drawing cut to the screen before it reaches SDL's renderer.
//
// SDL's software renderer scales a picture copy that reaches past the
// screen's edge into a temporary picture of the copy's whole size (a plain
// rectangle of 20000 x 20000 pixels takes 1.6 GB), and works out triangles
// in ints that overflow for triangles much larger than the screen. So:
//
// - An upright picture copy is cut on each axis into at most three spans
//   that lie on the screen (CutCopySpan): the whole texels inside, and at
//   each edge the one texel the edge cuts through, stretched over its
//   visible part. A texel is one colour, so each span shows exactly what the
//   uncut copy shows there; a copy wholly on the screen stays one span.
// - A triangle is cut to the screen's box (CutTriangle): its positions,
//   texture coordinates and colours are interpolated linearly along its
//   edges, as the renderer interpolates them across it, and the part on the
//   screen is given back as a fan of triangles. SDL maps each vertex to a
//   whole texel, so a cut edge may show its texture shifted by up to one
//   texel there; DrawList therefore cuts only the triangles it must.
#include <SDL.h>
#include <array>
#include <vector>

namespace Platform
{

// One span of a picture copy along one axis: texels [sourceStart,
// sourceStart + sourceCount) of the picture drawn over screen pixels
// [screenStart, screenEnd).
struct CopySpan
{
    int sourceStart = 0;
    int sourceCount = 0;
    int screenStart = 0;
    int screenEnd = 0;
};

// The spans on the screen [0, screenSize) of a copy of texels [sourceStart,
// sourceStart + sourceCount) placed over [start, start + length) screen
// pixels, the texels in reverse when mirrored (each span is then to be drawn
// mirrored too). Span edges are rounded to whole pixels. Returns how many
// spans of `spans` it filled: 0 when nothing of the copy is on the screen.
int CutCopySpan(float start, float length, int sourceStart, int sourceCount, bool mirrored, int screenSize,
                std::array<CopySpan, 3>& spans);

// Appends to `out`, three vertices each, the triangles of the part of the
// triangle a, b, c that lies in the box [0, width] x [0, height]; nothing
// when none of it does. Texture coordinates stay within [0, 1].
void CutTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, float width, float height,
                 std::vector<SDL_Vertex>& out);

} // namespace Platform
