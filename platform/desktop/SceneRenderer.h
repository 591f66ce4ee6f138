#pragma once
// SceneRenderer: draws a scene's own components through an SDL renderer.
//
// One Draw is one frame, in this order:
//  1. The screen is cleared to the first camera's background colour (black
//     when the scene has no camera or the first camera clears Nothing),
//     unless the first thing that camera draws is opaque and covers the
//     whole screen (a backdrop), which would hide the clear.
//  2. Each active, enabled camera in order of depth (Camera.h), clearing
//     again first when it clears SolidColor, draws every sprite renderer,
//     3D text and particle effect of an active object in its culling mask,
//     enabled, in its perspective or orthographic projection, as textured
//     triangles (a live particle as a square facing the camera). They
//     are drawn by sortingOrder (lower first), then by depth (farther
//     first), then in scene order. A sprite's colour is its own colour times
//     its material's main colour, alpha included.
//  3. The UI canvases on top (CanvasDrawer.h).
// Nothing a camera cannot see is drawn: a piece nearer than the
// near plane, farther than the far plane or wholly off the screen is left
// out, a sprite whose bounds lie wholly outside the view before any other
// work on it (its picture is not even uploaded). Nor is one placed nowhere
// sane (DrawList.h's Placeable: a position that is not a number, or absurdly
// far off, as a transform mid-tween or a picture right at a perspective
// camera's plane gives): such a sprite, text, particle or UI graphic is
// skipped whole and counted. Perspective quads whose depth varies along them
// are cut into smaller ones, so their textures do not bend where the
// triangles meet.
//
// Sprite modes: Simple at the sprite's size over PixelsPerUnit, Sliced
// stretched to `size` (sprites carry no borders), Tiled repeated over `size`
// from the rectangle's bottom-left corner, the last row and column cut.
//
// A 3D text is laid out with the game's font (platform/text) and centred on
// its object: its em is characterSize x pixelSize / 32 local units, where
// pixelSize is fontSize (0: 32); glyphs are drawn from the font's own bitmaps
// at pixelSize, the same ones that measured the text.
//
// A sprite drawn at full alpha whose picture has transparent texels and an
// opaque middle (TextureCache.h), and which does not land on the screen as
// an upright rectangle, is cut along that middle's edges as well; the pieces
// inside it are drawn without blending, which is what the software renderer
// spends least on, and only the rim around them is blended.
//
// Textures are uploaded once per picture and kept while anything holds the
// picture; a picture nothing holds any more is released at the next Draw.
// Glyphs are uploaded once per glyph and size. A picture drawn upright at one
// size, mirroring and tint two frames running is drawn from a copy kept at
// them (ScaledCopies.h), released once a frame goes without it.
//
// Main thread only; the SDL renderer must outlive this object.
#include "platform/desktop/DrawList.h"
#include "platform/math/Math.h"

#include <cstddef>
#include <memory>
#include <optional>

namespace Platform
{

class Camera;
class Scene;

class SceneRenderer
{
public:
    // What the last Draw did, for tests and benchmarks.
    struct FrameStats
    {
        // Sprites, texts and particle effects drawn, and those left out as
        // unseen.
        int drawn = 0;
        int culled = 0;
        // Sprites, texts, particles and UI graphics skipped as placed
        // nowhere sane.
        int skipped = 0;
        // UI graphics drawn on the canvases.
        int graphics = 0;
        // Textures uploaded during the frame.
        int uploads = 0;
        // Sprites whose opaque middle was drawn apart, without blending.
        int opaquePieces = 0;
        // Times the screen was cleared: none when the first thing drawn is
        // opaque and hides the whole screen.
        int clears = 0;
    };

    // ways: the fast ways of drawing (DrawList.h), all on by default.
    explicit SceneRenderer(SDL_Renderer* renderer, DrawWays ways = {});
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;
    ~SceneRenderer();

    // Draws one frame at the renderer's output size; presenting is the
    // caller's.
    void Draw(const Scene& scene);
    // The same from one given camera only (null: every camera, as above),
    // cleared to `clear` with its alpha when given (off-screen pictures).
    void Draw(const Scene& scene, const Camera* camera, std::optional<Color> clear);

    const FrameStats& lastFrame() const { return stats; }
    // Pictures and glyphs held on the renderer.
    std::size_t textureCount() const;

private:
    struct Impl;

    std::unique_ptr<Impl> impl;
    FrameStats stats;
};

} // namespace Platform
