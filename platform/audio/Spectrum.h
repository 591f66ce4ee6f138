#pragma once
// The magnitude spectrum of a block of samples, as the beat pulse and the
// menus read what a source plays.
//
// For n bins (a power of two from 64 to 8192) the transform takes the last
// 2n samples of one channel, weighs them by the chosen window and returns the
// magnitudes of the n lowest frequency bins; bin k holds the frequency
// k x rate / 2n. The scale is the same for every window: a sine of amplitude
// A that falls on a bin reads A / 2 there.
#include <span>

namespace Platform
{

enum class FFTWindow
{
    Rectangular,
    Triangle,
    Hamming,
    Hann,
    Blackman,
    BlackmanHarris,
};

class Spectrum
{
public:
    static constexpr int MinBins = 64;
    static constexpr int MaxBins = 8192;

    // True for a bin count the transform accepts.
    static bool IsValidBinCount(int bins);

    // Writes bins.size() magnitudes from samples, which must hold exactly
    // 2 x bins.size() values. Returns false (bins left untouched) for a bad
    // bin count or a sample block of the wrong size. Keeps its work buffers
    // per thread, so repeated calls of one size do not allocate.
    static bool Magnitudes(std::span<const float> samples, std::span<float> bins, FFTWindow window);
};

} // namespace Platform
