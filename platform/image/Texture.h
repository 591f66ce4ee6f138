#pragma once
// A decoded picture: width x height pixels of 8-bit red, green, blue and
// alpha. Textures come from ImageDecoder and are shared between the loaders
// and the sprites made from them, so they are handed around as
// std::shared_ptr<const Texture>.
//
// Pixels() holds the rows as the picture file stores them, top row first,
// each row left to right, 4 bytes a pixel. Positions on a texture (sprite
// rectangles) count x to the right from the left edge and y upwards from the
// bottom edge, as the texture is drawn: position (x, y) is the pixel at row
// height - 1 - y of Pixels().
#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{

class Texture
{
public:
    // The size bounds: no side above MaxSide pixels and no more than
    // MaxPixels pixels (64 MB of RGBA, a 4096 x 4096 picture) in all; the
    // game's pictures are screen-sized. Decoders refuse larger pictures
    // before allocating anything.
    static constexpr int MaxSide = 16384;
    static constexpr std::int64_t MaxPixels = 16LL * 1024LL * 1024LL;

    // True when a texture of this size is allowed: both sides from 1 to
    // MaxSide and at most MaxPixels in all.
    static bool SizeAllowed(std::int64_t width, std::int64_t height);

    // Takes width * height * 4 bytes of RGBA pixels, top row first. Throws
    // std::invalid_argument when the size is not allowed or the pixel count
    // does not match it.
    Texture(std::string name, int width, int height, std::vector<std::uint8_t> pixels);

    // The name the texture was loaded under.
    const std::string name;
    const int width;
    const int height;

    const std::vector<std::uint8_t>& Pixels() const { return pixels; }

private:
    std::vector<std::uint8_t> pixels;
};

} // namespace Platform
