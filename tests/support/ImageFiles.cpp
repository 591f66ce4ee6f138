/*
 * Makes pixel samples by formula and encodes them in memory as PNG or JPEG bytes. Samples travel
 * as one vector of packed, interleaved rows, and the width, height and channels must describe it
 * truly, since the encoders read by those numbers and never look at the vector's size. Every JPEG
 * goes through WriteJpeg, whose callers differ in the samples and scan script they hand it. A PNG
 * failure throws std::runtime_error, while a fatal libjpeg error ends the process through the
 * library's standard handler.
 */
#include "tests/support/ImageFiles.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <png.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace TestSupport
{

ImageBytes PatternPixels(int width, int height, int channels)
{
    ImageBytes samples;
    samples.reserve(static_cast<std::size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            for (int c = 0; c < channels; ++c)
            {
                // The cast keeps the sum modulo 256: x 2, y 1, c 1 gives 74 + 91 + 53 + 11 = 229,
                // while x 3, y 2, c 0 gives 304, stored as 48.
                samples.push_back(static_cast<std::uint8_t>(x * 37 + y * 91 + c * 53 + 11));
            }
        }
    }
    return samples;
}

ImageBytes PngFile(int width, int height, int channels, const ImageBytes& samples)
{
    static constexpr png_uint_32 formats[] = {PNG_FORMAT_GRAY, PNG_FORMAT_GA, PNG_FORMAT_RGB,
                                              PNG_FORMAT_RGBA};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    // Channels must be 1 to 4, as they index the table directly: 3 takes entry 2, PNG_FORMAT_RGB.
    image.format = formats[channels - 1];
    png_alloc_size_t size = 0;
    // With no memory to write to, libpng only reports the size needed. The row stride of 0 means
    // rows without padding.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, samples.data(), 0, nullptr) == 0)
    {
        throw std::runtime_error(std::string("PNG size: ") + image.message);
    }
    ImageBytes file(size);
    if (png_image_write_to_memory(&image, file.data(), &size, 0, samples.data(), 0, nullptr) == 0)
    {
        throw std::runtime_error(std::string("PNG write: ") + image.message);
    }
    file.resize(size);
    return file;
}

namespace
{

// Writes the samples with libjpeg; a null script is the library's own
// (baseline, or its simple progression when progressive).
ImageBytes WriteJpeg(int width, int height, int channels, const ImageBytes& samples, bool progressive,
                     const std::vector<jpeg_scan_info>* script)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates and grows the output itself, leaving it to
    // the caller to free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = channels;
    info.in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space set above and clear any scan script, so the
    // quality and script must follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (script != nullptr)
    {
        // Only the pointer is kept, so the script must outlive the compression. Given a script,
        // the progressive flag is not consulted.
        info.scan_info = script->data();
        info.num_scans = static_cast<int>(script->size());
    }
    else if (progressive)
    {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
    while (info.next_scanline < info.image_height)
    {
        // libjpeg wants a non-const row but only reads it. Writing a row advances next_scanline,
        // which ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + rowBytes * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // Buffer and size are final only once compression has finished.
    ImageBytes file(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return file;
}

} // namespace

ImageBytes JpegFile(int width, int height, int channels, const ImageBytes& samples, bool progressive)
{
    return WriteJpeg(width, height, channels, samples, progressive, nullptr);
}

ImageBytes ManyScanJpeg(int width, int height)
{
    // The largest point transform libjpeg writes for 8-bit samples.
    constexpr int maxShift = 10;
    std::vector<jpeg_scan_info> script;
    for (int k = 0; k < 64; ++k)
    {
        for (int shift = maxShift; shift >= 0; --shift)
        {
            jpeg_scan_info scan{};
            scan.comps_in_scan = 1;
            scan.component_index[0] = 0;
            scan.Ss = k;
            scan.Se = k;
            // The first pass of a coefficient has Ah 0 and Al 10; each later one refines a single
            // bit, Ah 10 with Al 9 down to Ah 1 with Al 0.
            scan.Ah = shift == maxShift ? 0 : shift + 1;
            scan.Al = shift;
            script.push_back(scan);
        }
    }
    return WriteJpeg(width, height, 1, PatternPixels(width, height, 1), true, &script);
}

ImageBytes FlatJpeg(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    ImageBytes samples;
    for (int i = 0; i < width * height; ++i)
    {
        samples.insert(samples.end(), {r, g, b});
    }
    return JpegFile(width, height, 3, samples);
}

} // namespace TestSupport
