/*
 * Keeps a texture's pixel buffer in step with its width and height: the constructor throws before
 * an object that breaks the rule can exist.
 */
#include "platform/image/Texture.h"

#include <stdexcept>
#include <utility>

namespace Platform
{

bool Texture::SizeAllowed(std::int64_t width, std::int64_t height)
{
    // The side tests come first, so the product stays within 16384 * 16384. 16384 x 1024 just
    // fits; 16384 x 1025 exceeds MaxPixels.
    return width >= 1 && height >= 1 && width <= MaxSide && height <= MaxSide && width * height <= MaxPixels;
}

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> pixels)
    : name(std::move(name)), width(width), height(height), pixels(std::move(pixels))
{
    if (!SizeAllowed(width, height))
    {
        throw std::invalid_argument("Texture size " + std::to_string(width) + "x" + std::to_string(height) +
                                    " is not allowed");
    }
    const std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4U;
    // The parameter of the same name was moved from, so the member is measured.
    if (this->pixels.size() != expected)
    {
        throw std::invalid_argument("Texture of " + std::to_string(width) + "x" + std::to_string(height) +
                                    " needs " + std::to_string(expected) + " pixel bytes, got " +
                                    std::to_string(this->pixels.size()));
    }
}

} // namespace Platform
