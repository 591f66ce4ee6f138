#include "platform/render/SpriteRenderer.h"

namespace Platform
{

Bounds SpriteRenderer::localBounds() const
{
    if (sprite == nullptr)
    {
        return {};
    }
    const Vector2 drawn = drawMode == SpriteDrawMode::Simple ? Vector2(sprite->rect.width / PixelsPerUnit,
                                                                       sprite->rect.height / PixelsPerUnit)
                                                             : size;
    // The pivot is the object's origin; the centre lies half a size from it.
    float centerX = (0.5f - sprite->pivot.x) * drawn.x;
    float centerY = (0.5f - sprite->pivot.y) * drawn.y;
    if (flipX)
    {
        centerX = -centerX;
    }
    if (flipY)
    {
        centerY = -centerY;
    }
    return {Vector3(centerX, centerY, 0.0f), Vector3(drawn.x, drawn.y, 0.0f)};
}

} // namespace Platform
