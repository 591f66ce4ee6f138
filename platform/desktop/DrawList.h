#pragma once
// DrawList: the triangles of one frame, as items of one texture each, and
// their drawing through an SDL renderer.
//
// Vertices are in SDL's pixels (y down). An item of quads holds six
// vertices a quad, laid out bottom-left, bottom-right, top-left,
// bottom-right, top-right, top-left: the two triangles share the top-left to
// bottom-right diagonal, since SDL 2.26's software renderer samples an
// upright rectangle split along the other diagonal wrongly. An item of
// triangles holds three vertices each.
//
// Submit draws the items in their order. On SDL's software renderer each
// quad or triangle goes to SDL in a call of its own: that renderer pairs up
// neighbouring triangles of one call to find rectangles, and two
// neighbouring quads can fool it. A quad that lies upright on the screen
// with its texture unturned (mirrored at most) is copied as a rectangle
// instead, which that renderer does many times faster: from a copy kept at
// its size, mirroring and tint (ScaledCopies.h) when its texture came from
// the given cache, else directly. The triangles of an opaque item are drawn
// without blending, from the cache's copy of the texture in the output's own
// format where it has one (TextureCache.h), which that renderer draws
// fastest. On an accelerated renderer items in a row that share a texture
// and a blend mode go to SDL in one call, all as triangles. EndFrame ends
// the frame for the kept copies.
//
// Nothing reaches SDL larger than the screen where that would cost it
// (ScreenCut.h): a rectangle copy is cut to the screen, texel for texel; a
// kept copy is at most four screens large and only its part on the screen
// is drawn; triangles are cut to the screen when they reach so far past it
// that SDL's ints would overflow, and a quad SDL takes for a rectangle
// (upright, one colour: the None way) whenever it reaches past it.
//
// No float reaches an int here unchecked: every conversion clamps in
// floating point first (ClampToInt). An item with a vertex that is not a
// number, or farther from the screen than kFarthestPixel (a picture right
// at a perspective camera's plane, a transform mid-tween), is placed
// nowhere sane: Submit skips it whole and counts it (skipped()). A quad of
// no area draws nothing.
#include "platform/desktop/ScaledCopies.h"
#include "platform/math/Math.h"

#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform
{

struct DrawItem
{
    int sortingOrder = 0;
    float depth = 0.0f;
    std::size_t sequence = 0;
    SDL_Texture* texture = nullptr;
    // Opaque picture and opaque tint: drawn without blending.
    bool opaque = false;
    std::size_t first = 0;
    std::size_t count = 0;
    // False: plain triangles, never copied as a rectangle.
    bool quads = true;
};

// A colour as SDL's 8-bit channels; a channel that is not a number is 0.
SDL_Color ToSdlColor(Color color);

// How far from the screen's corner, in pixels, a vertex may lie and still be
// drawn: past 2^23 a float no longer holds a pixel's fractions, and SDL's
// software renderer works in ints that its fixed-point steps overflow.
inline constexpr float kFarthestPixel = 8388608.0f;

// Whether every one of the vertices has a finite place within
// kFarthestPixel of the screen's corner and finite texture coordinates.
bool Placeable(const SDL_Vertex* vertices, std::size_t count);

// value as an int, clamped to [low, high] in floating point first (NaN gives
// low); round it first where it should be rounded.
int ClampToInt(float value, int low, int high);

class TextureCache;

// The ways a frame is drawn fast; each can be turned off, for tests that
// compare its pixels with the plain way's.
struct DrawWays
{
    // Pictures' opaque middles cut out as pieces of their own
    // (SceneRenderer.h), marked opaque.
    bool opaqueParts = true;
    // Opaque items drawn without blending (false: blended like the rest,
    // from their own texture).
    bool unblendedOpaque = true;
    // On an accelerated renderer, items sharing a texture in one call.
    bool batches = true;
    // The pixel format the software renderer draws into; 0: its window's
    // (ARGB8888 without a window).
    std::uint32_t outputFormat = 0;
};

// How upright quads are drawn: as rectangles, from kept copies where they
// can be (the default), as rectangles always copied directly, or as
// triangles like any other quad (for tests that compare the ways).
enum class RectangleCopies
{
    Kept,
    Direct,
    None,
};

class DrawList
{
public:
    // Kept copies need the cache that uploaded the textures.
    DrawList(SDL_Renderer* renderer, const TextureCache* textures,
             RectangleCopies copies = RectangleCopies::Kept, DrawWays ways = {});

    std::vector<SDL_Vertex> vertices;
    std::vector<DrawItem> items;

    void Clear();
    // Orders the items by sortingOrder, then depth (farther first), then
    // sequence.
    void Sort();
    void Submit();
    // Whether the first item to be drawn is opaque and has a quad that
    // covers the whole output with a margin, so nothing drawn before it
    // would show.
    bool FirstCoversScreen() const;
    // After the frame's last Submit: releases the kept copies it did not use.
    void EndFrame() { kept.EndFrame(); }
    std::size_t keptCopies() const { return kept.size(); }
    // Items the last Submit skipped as placed nowhere sane.
    int skipped() const { return skippedItems; }

private:
    // The quad of six vertices from first, as a rectangle; false when it is
    // not an upright one.
    bool CopyAsRectangle(const DrawItem& item, std::size_t first);
    // The accelerated renderer's way: runs of items in one call each.
    void SubmitBatches();
    // The texture and blending an item's triangles are drawn with.
    SDL_Texture* TriangleTexture(const DrawItem& item) const;
    SDL_BlendMode Blending(const DrawItem& item) const;
    // The count vertices from first as SDL's triangles, cut to the screen
    // where they reach far past it.
    void DrawTriangles(const DrawItem& item, std::size_t first, std::size_t count);

    SDL_Renderer* renderer;
    const TextureCache* textures;
    RectangleCopies mode;
    DrawWays ways;
    bool software = true;
    ScaledCopies kept;
    std::vector<int> indices;
    int screenWidth = 0;
    int screenHeight = 0;
    int skippedItems = 0;
    // The triangles of a cut shape, kept to spare allocations.
    std::vector<SDL_Vertex> cut;
};

} // namespace Platform
