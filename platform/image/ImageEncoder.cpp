/*
 * Turns a texture's RGBA rows into PNG bytes through libpng's simplified writer, calling it twice
 * on one image description: first to measure, then to write. A failure in either call returns
 * libpng's message and no bytes.
 */
#include "platform/image/ImageEncoder.h"

#include <png.h>

namespace Platform
{

ImageEncodeResult ImageEncoder::EncodePng(const Texture& texture)
{
    ImageEncodeResult result;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(texture.width);
    image.height = static_cast<png_uint_32>(texture.height);
    image.format = PNG_FORMAT_RGBA;
    const png_int_32 stride = static_cast<png_int_32>(texture.width) * 4;
    // The first call asks for the size, the second writes into the buffer.
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, texture.Pixels().data(), stride, nullptr) == 0)
    {
        result.error = image.message;
        png_image_free(&image);
        return result;
    }
    result.bytes.resize(size);
    if (png_image_write_to_memory(&image, result.bytes.data(), &size, 0, texture.Pixels().data(), stride,
                                  nullptr) == 0)
    {
        result.error = image.message;
        result.bytes.clear();
        png_image_free(&image);
        return result;
    }
    // libpng has set size to the number of bytes it wrote, so the buffer is trimmed in case that
    // is less than the first call reported.
    result.bytes.resize(size);
    return result;
}

} // namespace Platform
