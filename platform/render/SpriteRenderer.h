#pragma once
// SpriteRenderer: draws a sprite at its object's place, tinted by color,
// optionally mirrored, over renderers of a lower sortingOrder.
//
// Draw modes: Simple draws the sprite at its own size (its rectangle in
// pixels over PixelsPerUnit); Sliced stretches it to `size` keeping its
// borders; Tiled repeats it to fill `size`. Sizes are in local units.
#include "platform/image/Sprite.h"
#include "platform/math/Vectors.h"
#include "platform/render/Renderer.h"

#include <memory>

namespace Platform
{

enum class SpriteDrawMode
{
    Simple = 0,
    Sliced = 1,
    Tiled = 2,
};

class SpriteRenderer : public Renderer
{
public:
    // Texture pixels per local unit of a sprite drawn in Simple mode.
    static constexpr float PixelsPerUnit = 100.0f;

    std::shared_ptr<const Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vector2 size = Vector2(1.0f, 1.0f);

    // The drawn rectangle in local space (z size 0), placed by the sprite's
    // pivot and mirrored by the flips; empty without a sprite.
    Bounds localBounds() const;
};

} // namespace Platform
