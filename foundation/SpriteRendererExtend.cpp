/*
 * Puts the renderer in a draw mode before writing its size. The setters of one axis share a helper
 * that replaces only simple drawing.
 */
#include "foundation/SpriteRendererExtend.h"

using Platform::SpriteDrawMode;

namespace
{

void TiledWhenSimple(Platform::SpriteRenderer& sprite)
{
    if (sprite.drawMode == SpriteDrawMode::Simple)
    {
        sprite.drawMode = SpriteDrawMode::Tiled;
    }
}

} // namespace

void SpriteRendererExtend::SetSize(Platform::SpriteRenderer& sprite, Platform::Vector2 size)
{
    // Applies whatever the mode was, so a tiled renderer becomes sliced here.
    sprite.drawMode = SpriteDrawMode::Sliced;
    sprite.size = size;
}

void SpriteRendererExtend::setSizeX(Platform::SpriteRenderer& sprite, float x)
{
    TiledWhenSimple(sprite);
    sprite.size.x = x;
}

void SpriteRendererExtend::SetSizeY(Platform::SpriteRenderer& sprite, float y)
{
    TiledWhenSimple(sprite);
    sprite.size.y = y;
}
