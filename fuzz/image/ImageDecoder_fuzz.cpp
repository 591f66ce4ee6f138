// Feeds arbitrary bytes to the picture decoder. A result is either a texture
// within the size bounds or an error text; a crash or a throw is a bug.
#include "platform/image/ImageDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto decoded = Platform::ImageDecoder::Decode(std::span<const std::uint8_t>(data, size), "fuzz");
    if (decoded.Ok() == !decoded.error.empty())
    {
        std::abort();
    }
    if (decoded.Ok() && !Platform::Texture::SizeAllowed(decoded.texture->width, decoded.texture->height))
    {
        std::abort();
    }
    return 0;
}
