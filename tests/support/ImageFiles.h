#pragma once
// Small picture files written in the test by libpng and libjpeg, for the
// image decoder and the texture loaders.
#include <cstdint>
#include <vector>

namespace TestSupport
{

using ImageBytes = std::vector<std::uint8_t>;

// width x height pixels of the given channels (1 grey, 2 grey and alpha,
// 3 RGB, 4 RGBA), top row first, where every pixel differs from its
// neighbours.
ImageBytes PatternPixels(int width, int height, int channels);

// The samples as a PNG file of the given channels.
ImageBytes PngFile(int width, int height, int channels, const ImageBytes& samples);

// The samples (1 grey or 3 RGB channels) as a baseline or progressive JPEG file.
ImageBytes JpegFile(int width, int height, int channels, const ImageBytes& samples, bool progressive = false);

// A grey progressive JPEG file of many scans: every coefficient is sent on
// its own and refined bit by bit, 704 scans in all (a valid file).
ImageBytes ManyScanJpeg(int width, int height);

// A flat RGB colour as a JPEG file; flat colours survive the lossy coding
// almost exactly.
ImageBytes FlatJpeg(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b);

} // namespace TestSupport
