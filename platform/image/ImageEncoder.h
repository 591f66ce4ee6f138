#pragma once
// Encodes Textures as PNG files in memory through libpng (8-bit RGBA, rows
// top first as the texture holds them), so that decoding the bytes again
// with ImageDecoder gives the same pixels.
#include "platform/image/Texture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{

struct ImageEncodeResult
{
    std::vector<std::uint8_t> bytes;
    // Why encoding failed; empty on success.
    std::string error;

    bool Ok() const { return error.empty(); }
};

class ImageEncoder
{
public:
    static ImageEncodeResult EncodePng(const Texture& texture);
};

} // namespace Platform
