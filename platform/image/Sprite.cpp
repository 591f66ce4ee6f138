/*
 * Checks a rectangle and a pivot against a texture before any sprite is built from them. Create
 * hands everything to Refusal and reaches the private constructor only when no reason comes back,
 * so callers get either a sprite that fits its texture or null.
 */
#include "platform/image/Sprite.h"

#include <cmath>
#include <utility>

namespace Platform
{

namespace
{

// Why a sprite cannot be made; empty when it can.
std::string Refusal(const Texture* texture, const Sprite::Rect& rect, const Sprite::Point& pivot)
{
    if (texture == nullptr)
    {
        return "Sprite needs a texture";
    }
    // A NaN width would slip past the <= 0 test below, so finiteness is tested on its own.
    const bool finite = std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
                        std::isfinite(rect.height);
    if (!finite || rect.width <= 0.0f || rect.height <= 0.0f)
    {
        return "Sprite rectangle is empty or not finite";
    }
    // Compared in double so that a large float sum cannot round back inside.
    const bool inside = rect.x >= 0.0f && rect.y >= 0.0f &&
                        static_cast<double>(rect.x) + rect.width <= texture->width &&
                        static_cast<double>(rect.y) + rect.height <= texture->height;
    // On a texture 100 wide, x 60 with width 40 ends at 100 and passes; width 41 is refused.
    if (!inside)
    {
        return "Sprite rectangle lies outside the texture of " + std::to_string(texture->width) + "x" +
               std::to_string(texture->height);
    }
    if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y))
    {
        return "Sprite pivot is not finite";
    }
    return "";
}

} // namespace

std::shared_ptr<const Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, Rect rect, Point pivot,
                                             std::string* error)
{
    std::string refusal = Refusal(texture.get(), rect, pivot);
    if (!refusal.empty())
    {
        if (error != nullptr)
        {
            *error = std::move(refusal);
        }
        return nullptr;
    }
    // std::make_shared cannot reach the private constructor, hence the plain new.
    return std::shared_ptr<const Sprite>(new Sprite(std::move(texture), rect, pivot));
}

Sprite::Sprite(std::shared_ptr<const Texture> texture, Rect rect, Point pivot)
    : texture(std::move(texture)), rect(rect), pivot(pivot)
{
}

} // namespace Platform
