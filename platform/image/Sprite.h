#pragma once
// A sprite: a rectangle of a texture with a pivot, the picture that sprite
// renderers and UI images draw. The sprite keeps its texture alive.
//
// The rectangle is in texture pixels, x to the right from the left edge and
// y upwards from the bottom edge (see Texture.h). The pivot is the point the
// sprite is placed and turned by, relative to the rectangle: (0, 0) its
// bottom-left corner, (1, 1) its top-right corner; it may lie outside.
#include "platform/image/Texture.h"

#include <memory>
#include <string>

namespace Platform
{

class Sprite
{
public:
    struct Rect
    {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    struct Point
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    // A sprite of rect on texture with pivot. Null, with the reason in error
    // when given, for a null texture, a rectangle that is empty, not finite
    // or not wholly inside the texture, or a pivot that is not finite.
    static std::shared_ptr<const Sprite> Create(std::shared_ptr<const Texture> texture, Rect rect,
                                                Point pivot, std::string* error = nullptr);

    const std::shared_ptr<const Texture> texture;
    const Rect rect;
    const Point pivot;

private:
    Sprite(std::shared_ptr<const Texture> texture, Rect rect, Point pivot);
};

} // namespace Platform
