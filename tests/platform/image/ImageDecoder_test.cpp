/*
 * Builds small PNG and JPEG files in memory, hands them to ImageDecoder and checks either the RGBA
 * texture or the error text that comes back. Intact files are compared with pixels worked out by
 * AsRgba: PNG exactly, JPEG within a small tolerance because its coding loses detail. Damaged
 * files come from cutting, flipping or patching intact ones, and the patched headers claim sizes
 * the data does not have. Throughout, a failed decode has to carry a message.
 */
#include "platform/image/ImageDecoder.h"
#include "tests/support/ImageFiles.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zlib.h>

using Platform::ImageDecoder;
using Platform::ImageFormat;
using TestSupport::ImageBytes;
using TestSupport::JpegFile;
using TestSupport::PatternPixels;
using TestSupport::PngFile;

namespace
{

ImageBytes Text(const std::string& text)
{
    return ImageBytes(text.begin(), text.end());
}

// Stores the low width bytes of value, highest byte first, the order both PNG and JPEG headers
// use. With value 16385 (0x4001) and width 2 it writes 0x40, then 0x01. The caller must keep at +
// width within the buffer.
void PutBigEndian(ImageBytes& bytes, std::size_t at, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
    {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
    }
}

// A PNG file whose header claims another size, with a valid header checksum.
ImageBytes PngClaiming(std::uint32_t width, std::uint32_t height)
{
    ImageBytes file = PngFile(2, 2, 4, PatternPixels(2, 2, 4));
    // The header chunk follows the signature: length, "IHDR", width, height.
    PutBigEndian(file, 16, width, 4);
    PutBigEndian(file, 20, height, 4);
    // The checksum covers the chunk's type and its 13 data bytes, 4 + 13 = 17 bytes from offset
    // 12, and is stored right after them at 29. It has to be computed after both sizes are
    // patched; with a stale one the file would be refused for its checksum and the size limits
    // would go untested.
    const uLong crc = crc32(0L, file.data() + 12, 17);
    PutBigEndian(file, 29, static_cast<std::uint32_t>(crc), 4);
    return file;
}

// A JPEG file whose frame header claims another size.
ImageBytes JpegClaiming(std::uint16_t width, std::uint16_t height)
{
    ImageBytes file = TestSupport::FlatJpeg(8, 8, 200, 100, 50);
    // The search starts behind the two-byte start marker. The last byte patched is i + 8, so the
    // bound keeps the whole write inside the file.
    for (std::size_t i = 2; i + 8 < file.size(); ++i)
    {
        // 0xffc0 opens a baseline frame header and 0xffc2 a progressive one. Counting from the
        // marker at i, the length takes i + 2 and i + 3, the precision i + 4, the height i + 5 and
        // the width i + 7.
        if (file[i] == 0xff && (file[i + 1] == 0xc0 || file[i + 1] == 0xc2))
        {
            // Marker, length, precision, then height and width.
            PutBigEndian(file, i + 5, height, 2);
            PutBigEndian(file, i + 7, width, 2);
            return file;
        }
    }
    // This marks the test as failed but does not leave the function, so the unpatched file is
    // still returned.
    ADD_FAILURE() << "no frame header";
    return file;
}

// The RGBA pixels a picture of the given channels decodes to.
ImageBytes AsRgba(const ImageBytes& samples, int channels)
{
    ImageBytes rgba;
    // Each round takes one whole pixel, so the sample count must be a multiple of channels. Grey
    // is repeated for red, green and blue, and alpha is 255 where the source has none: the grey
    // and alpha pair 10, 200 becomes 10, 10, 10, 200.
    for (std::size_t i = 0; i < samples.size(); i += channels)
    {
        const std::uint8_t* p = samples.data() + i;
        switch (channels)
        {
        case 1:
            rgba.insert(rgba.end(), {p[0], p[0], p[0], 255});
            break;
        case 2:
            rgba.insert(rgba.end(), {p[0], p[0], p[0], p[1]});
            break;
        case 3:
            rgba.insert(rgba.end(), {p[0], p[1], p[2], 255});
            break;
        default:
            rgba.insert(rgba.end(), {p[0], p[1], p[2], p[3]});
            break;
        }
    }
    return rgba;
}

} // namespace

TEST(ImageDecoder, DetectsFormatFromContent)
{
    struct Case
    {
        ImageBytes bytes;
        ImageFormat format;
    };
    // The near misses matter most here: seven of the PNG signature's eight bytes, and a JPEG start
    // marker with nothing behind it, must both stay Unknown.
    const std::vector<Case> cases = {
        {PngFile(1, 1, 4, PatternPixels(1, 1, 4)), ImageFormat::Png},
        {TestSupport::FlatJpeg(1, 1, 0, 0, 0), ImageFormat::Jpeg},
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a}, ImageFormat::Unknown},
        {{0xff, 0xd8}, ImageFormat::Unknown},
        {Text("GIF89a"), ImageFormat::Unknown},
        {{}, ImageFormat::Unknown},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.format, ImageDecoder::DetectFormat(c.bytes)) << c.bytes.size();
    }
}

TEST(ImageDecoder, PngOfEveryChannelLayoutBecomesRgbaTopRowFirst)
{
    for (int channels = 1; channels <= 4; ++channels)
    {
        // Width and height differ, so a decoder that swapped them or mixed up rows and columns
        // would be noticed.
        const ImageBytes samples = PatternPixels(5, 3, channels);
        const auto decoded = ImageDecoder::Decode(PngFile(5, 3, channels, samples), "cover");
        // This has to stop the test on failure, since the lines below read through
        // decoded.texture.
        ASSERT_TRUE(decoded.Ok()) << channels << ": " << decoded.error;
        EXPECT_EQ("", decoded.error);
        EXPECT_EQ("cover", decoded.texture->name);
        EXPECT_EQ(5, decoded.texture->width);
        EXPECT_EQ(3, decoded.texture->height);
        EXPECT_EQ(AsRgba(samples, channels), decoded.texture->Pixels()) << channels;
    }
}

TEST(ImageDecoder, JpegBecomesOpaqueRgba)
{
    struct Case
    {
        const char* what;
        int channels;
        bool progressive;
    };
    const std::vector<Case> cases = {
        {"colour baseline", 3, false},
        {"colour progressive", 3, true},
        {"grey baseline", 1, false},
    };
    for (const Case& c : cases)
    {
        // Flat 8x8 blocks code almost losslessly, so each block's colour can be checked.
        const int width = 24;
        const int height = 16;
        ImageBytes samples;
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                for (int k = 0; k < c.channels; ++k)
                {
                    // The value is constant within a block and differs between blocks and
                    // channels. The largest is 40 + 60 * 2 + 30 * 1 + 20 * 2 = 230, so nothing
                    // wraps around in a byte.
                    samples.push_back(static_cast<std::uint8_t>(40 + 60 * (x / 8) + 30 * (y / 8) + 20 * k));
                }
            }
        }
        const auto decoded =
            ImageDecoder::Decode(JpegFile(width, height, c.channels, samples, c.progressive), "j");
        ASSERT_TRUE(decoded.Ok()) << c.what << ": " << decoded.error;
        ASSERT_EQ(width, decoded.texture->width) << c.what;
        ASSERT_EQ(height, decoded.texture->height) << c.what;
        const ImageBytes expected = AsRgba(samples, c.channels);
        const ImageBytes& pixels = decoded.texture->Pixels();
        // The loop below uses one index for both buffers, so their sizes must agree first.
        ASSERT_EQ(expected.size(), pixels.size()) << c.what;
        for (std::size_t i = 0; i < pixels.size(); ++i)
        {
            // Stops at the first byte that is off, instead of reporting up to 24 * 16 * 4 = 1536
            // of them.
            ASSERT_LE(std::abs(int(expected[i]) - int(pixels[i])), 4) << c.what << " at byte " << i;
        }
    }
}

TEST(ImageDecoder, EveryTruncationFails)
{
    const std::vector<std::pair<const char*, ImageBytes>> files = {
        {"png", PngFile(6, 5, 4, PatternPixels(6, 5, 4))},
        {"jpeg", JpegFile(16, 16, 3, PatternPixels(16, 16, 3))},
        {"progressive jpeg", JpegFile(16, 16, 3, PatternPixels(16, 16, 3), true)},
    };
    for (const auto& [what, file] : files)
    {
        // If the whole file did not decode, the failures of its prefixes would prove nothing.
        ASSERT_TRUE(ImageDecoder::Decode(file, "whole").Ok()) << what;
        // Runs from the empty file to the one that lacks just its last byte. That last cut is the
        // hard one for JPEG: libjpeg's stock data sources only warn when data ends early and make
        // up an end marker, so such a file does not fail by itself.
        for (std::size_t length = 0; length < file.size(); ++length)
        {
            const ImageBytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
            const auto decoded = ImageDecoder::Decode(prefix, "cut");
            EXPECT_FALSE(decoded.Ok()) << what << " cut at " << length << " of " << file.size();
            EXPECT_FALSE(decoded.error.empty()) << what << " cut at " << length;
        }
    }
}

TEST(ImageDecoder, GarbageAndOversizedPicturesGiveErrors)
{
    ImageBytes badCrc = PngFile(2, 2, 4, PatternPixels(2, 2, 4));
    // Byte 17 is the second byte of the width, so the header now says 65538 instead of 2 while its
    // checksum still belongs to the old value.
    badCrc[17] ^= 0x01;
    ImageBytes pngThenGarbage = PngFile(1, 1, 4, PatternPixels(1, 1, 4));
    // Only the eight signature bytes stay, enough to be taken for a PNG, and filler follows where
    // the first chunk should be.
    pngThenGarbage.resize(8);
    pngThenGarbage.insert(pngThenGarbage.end(), 200, 0x5a);
    ImageBytes pngWithoutEnd = PngFile(3, 3, 3, PatternPixels(3, 3, 3));
    // The end chunk has no data, so it is 12 bytes: length, type and checksum. All the picture
    // data is still there, yet the file must be refused.
    pngWithoutEnd.resize(pngWithoutEnd.size() - 12);
    struct Case
    {
        const char* what;
        ImageBytes bytes;
        std::string error;
    };
    // Each error is the start of the expected message; a bare "PNG: " or "JPEG: " leaves the rest
    // open. 4097x4096 is within the side limit but has 16781312 pixels, 4096 more than the
    // 4096x4096 that Texture allows.
    const std::vector<Case> cases = {
        {"empty", {}, "Not a PNG or JPEG picture"},
        {"text", Text("<html>Not found</html>"), "Not a PNG or JPEG picture"},
        {"png signature then garbage", pngThenGarbage, "PNG: "},
        {"png header checksum", badCrc, "PNG: "},
        {"png without its end", pngWithoutEnd, "PNG: file has no end chunk (truncated)"},
        {"jpeg marker then garbage", {0xff, 0xd8, 0xff, 0x00, 0x13, 0x37, 0x42}, "JPEG: "},
        {"png too wide", PngClaiming(Platform::Texture::MaxSide + 1, 1),
         "PNG: picture of 16385x1 is outside"},
        {"png too many pixels", PngClaiming(4097, 4096), "PNG: picture of 4097x4096 is outside"},
        {"png beyond libpng's bound", PngClaiming(0x7fffffff, 0x7fffffff), "PNG: "},
        {"jpeg too large", JpegClaiming(20000, 20000), "JPEG: picture of 20000x20000 is outside"},
        {"jpeg beyond libjpeg's bound", JpegClaiming(65535, 65535), "JPEG: "},
        {"jpeg too high", JpegClaiming(8, Platform::Texture::MaxSide + 1),
         "JPEG: picture of 8x16385 is outside"},
    };
    for (const Case& c : cases)
    {
        const auto decoded = ImageDecoder::Decode(c.bytes, "bad");
        EXPECT_FALSE(decoded.Ok()) << c.what;
        // Searching backwards from position 0 can match only at the very start, so 0 means the
        // message begins with the expected text.
        EXPECT_EQ(0U, decoded.error.rfind(c.error, 0)) << c.what << ": " << decoded.error;
    }
}

TEST(ImageDecoder, RefusesProgressiveJpegWithTooManyScans)
{
    // At 8x8 the size limits have no reason to refuse this picture, so the refusal must come from
    // counting scans. Without such a count, a small file could ask for a great deal of decoding.
    const ImageBytes file = TestSupport::ManyScanJpeg(8, 8);
    const auto decoded = ImageDecoder::Decode(file, "scans");
    EXPECT_FALSE(decoded.Ok());
    EXPECT_EQ("JPEG: more than 256 scans", decoded.error);
}

TEST(ImageDecoder, FlippedBytesNeverCrash)
{
    // Every byte of each file is flipped in turn: the decoder reports an
    // error or a small picture (the sizes a flipped header can claim), never a crash.
    const std::vector<std::pair<const char*, ImageBytes>> files = {
        {"png", PngFile(4, 3, 2, PatternPixels(4, 3, 2))},
        {"jpeg", JpegFile(8, 8, 3, PatternPixels(8, 8, 3), true)},
    };
    for (const auto& [what, file] : files)
    {
        for (std::size_t at = 0; at < file.size(); ++at)
        {
            ImageBytes broken = file;
            // The mask is not zero, so the byte really changes: 0x00 becomes 0xa5 and 0xff becomes
            // 0x5a. Working on a fresh copy keeps the damage to one byte per round.
            broken[at] ^= 0xa5;
            const auto decoded = ImageDecoder::Decode(broken, "flipped");
            // Exactly one of the two must hold: a picture with an empty error, or no picture and a
            // message.
            EXPECT_NE(decoded.Ok(), !decoded.error.empty()) << what << " at " << at;
            if (decoded.Ok())
            {
                // Flipping the low byte of the JPEG's width turns 8 into 173, a claim of 173 * 8 =
                // 1384 pixels. Flipping the high byte gives 42248, which is beyond the side limit
                // and must fail instead.
                EXPECT_LE(decoded.texture->width * decoded.texture->height, 1 << 16) << what << " at " << at;
            }
        }
    }
}
