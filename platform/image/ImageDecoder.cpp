#include "platform/image/ImageDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <new>
#include <png.h>
#include <utility>
#include <vector>

namespace Platform
{

namespace
{

using Pixels = std::vector<std::uint8_t>;

std::string TooLarge(std::int64_t width, std::int64_t height)
{
    return "picture of " + std::to_string(width) + "x" + std::to_string(height) +
           " is outside the size bounds";
}

// libpng stops reading after the last image data, so a file cut off after
// it would pass; the closing chunk is required so that every cut file fails.
bool HasEndChunk(std::span<const std::uint8_t> bytes)
{
    static constexpr std::uint8_t endChunk[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
    return std::search(bytes.begin(), bytes.end(), std::begin(endChunk), std::end(endChunk)) != bytes.end();
}

// Decodes a PNG file into pixels; the error text on failure, else "".
std::string DecodePng(std::span<const std::uint8_t> bytes, int& width, int& height, Pixels& pixels)
{
    if (!HasEndChunk(bytes))
    {
        return "file has no end chunk (truncated)";
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // The simplified reader keeps libpng's own error jumps inside libpng.
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0)
    {
        std::string error = image.message;
        png_image_free(&image);
        return error;
    }
    if (!Texture::SizeAllowed(image.width, image.height))
    {
        png_image_free(&image);
        return TooLarge(image.width, image.height);
    }
    image.format = PNG_FORMAT_RGBA;
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    try
    {
        pixels.resize(PNG_IMAGE_SIZE(image));
    }
    catch (const std::bad_alloc&)
    {
        png_image_free(&image);
        throw;
    }
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0)
    {
        std::string error = image.message;
        png_image_free(&image);
        return error;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    png_image_free(&image);
    return "";
}

// The error manager of one JPEG decode. libjpeg reports fatal errors by
// calling error_exit, which must not return, so it jumps back into
// DecodeJpeg with the message kept here.
struct JpegErrors
{
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void JpegFail(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Level -1 is a warning about the data (a premature end, corrupt entropy
// data); the decode fails on it. Trace messages are ignored.
void JpegMessage(j_common_ptr info, int level)
{
    if (level < 0)
    {
        JpegFail(info);
    }
}

void JpegProgress(j_common_ptr info)
{
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > ImageDecoder::MaxJpegScans)
    {
        auto* errors = reinterpret_cast<JpegErrors*>(info->err);
        std::snprintf(errors->message, sizeof(errors->message), "more than %d scans",
                      ImageDecoder::MaxJpegScans);
        std::longjmp(errors->jump, 1);
    }
}

// Decodes a JPEG file into pixels; the error text on failure, else "".
// A libjpeg error jumps back to the setjmp below, so every local of this
// function is trivially destructible; the pixels belong to the caller.
std::string DecodeJpeg(std::span<const std::uint8_t> bytes, int& width, int& height, Pixels& pixels)
{
    jpeg_decompress_struct info{};
    JpegErrors errors;
    jpeg_progress_mgr progress{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegFail;
    errors.manager.emit_message = JpegMessage;
    progress.progress_monitor = JpegProgress;
    if (setjmp(errors.jump) != 0)
    {
        jpeg_destroy_decompress(&info);
        return errors.message;
    }
    jpeg_create_decompress(&info);
    info.progress = &progress;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (!Texture::SizeAllowed(info.image_width, info.image_height))
    {
        const std::int64_t tooWide = info.image_width;
        const std::int64_t tooHigh = info.image_height;
        jpeg_destroy_decompress(&info);
        return TooLarge(tooWide, tooHigh);
    }
    // Grey and colour pictures alike come out as RGBA with opaque alpha.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const std::size_t rowBytes = static_cast<std::size_t>(info.output_width) * 4U;
    try
    {
        pixels.resize(rowBytes * info.output_height);
    }
    catch (const std::bad_alloc&)
    {
        jpeg_destroy_decompress(&info);
        throw;
    }
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = pixels.data() + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    jpeg_destroy_decompress(&info);
    return "";
}

} // namespace

std::string_view ImageFormatName(ImageFormat format)
{
    switch (format)
    {
    case ImageFormat::Png:
        return "PNG";
    case ImageFormat::Jpeg:
        return "JPEG";
    case ImageFormat::Unknown:
        break;
    }
    return "unknown";
}

ImageFormat ImageDecoder::DetectFormat(std::span<const std::uint8_t> bytes)
{
    static constexpr std::uint8_t pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= sizeof(pngSignature) &&
        std::equal(std::begin(pngSignature), std::end(pngSignature), bytes.begin()))
    {
        return ImageFormat::Png;
    }
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
    {
        return ImageFormat::Jpeg;
    }
    return ImageFormat::Unknown;
}

ImageDecodeResult ImageDecoder::Decode(std::span<const std::uint8_t> bytes, std::string name)
{
    const ImageFormat format = DetectFormat(bytes);
    if (format == ImageFormat::Unknown)
    {
        return {nullptr, "Not a PNG or JPEG picture"};
    }
    int width = 0;
    int height = 0;
    Pixels pixels;
    std::string error;
    try
    {
        error = format == ImageFormat::Png ? DecodePng(bytes, width, height, pixels)
                                           : DecodeJpeg(bytes, width, height, pixels);
        if (error.empty())
        {
            return {std::make_shared<const Texture>(std::move(name), width, height, std::move(pixels)), ""};
        }
    }
    catch (const std::bad_alloc&)
    {
        error = "out of memory";
    }
    return {nullptr, std::string(ImageFormatName(format)) + ": " + error};
}

} // namespace Platform
