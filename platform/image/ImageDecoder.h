#pragma once
// Decodes whole picture files into Textures: PNG through libpng, JPEG
// through libjpeg, both in memory. Every picture becomes 8-bit RGBA
// (JPEG pictures and PNG pictures without alpha are fully opaque; 16-bit
// PNG samples are taken as sRGB and scaled to 8 bits).
//
// Decoding never throws for bad input: an unknown format, truncated or
// corrupt data, or a picture above the size bounds of Texture gives a result
// with an error text and no texture. The size is checked from the header,
// before the pixels are allocated. JPEG decoding is strict: the data
// warnings libjpeg would paper over (a premature end, corrupt entropy data)
// fail the decode, so a truncated download is never shown as a picture.
#include "platform/image/Texture.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Platform
{

enum class ImageFormat
{
    Unknown,
    Png,
    Jpeg,
};

std::string_view ImageFormatName(ImageFormat format);

struct ImageDecodeResult
{
    // The decoded texture; null on failure.
    std::shared_ptr<const Texture> texture;
    // Why decoding failed; empty on success.
    std::string error;

    bool Ok() const { return texture != nullptr; }
};

class ImageDecoder
{
public:
    // Progressive JPEG files with more scans than this are refused: each
    // scan costs a pass over the whole picture, so a small file of many
    // empty scans could otherwise keep a decoder busy for minutes.
    static constexpr int MaxJpegScans = 256;

    // The format announced by the first bytes: the PNG signature or a JPEG
    // start-of-image marker followed by another marker; otherwise Unknown.
    static ImageFormat DetectFormat(std::span<const std::uint8_t> bytes);

    // Decodes bytes in the format detected from their content; the texture
    // takes the given name.
    static ImageDecodeResult Decode(std::span<const std::uint8_t> bytes, std::string name);
};

} // namespace Platform
