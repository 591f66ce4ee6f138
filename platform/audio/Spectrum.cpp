/*
 * Turns a block of real samples into magnitudes: each sample is multiplied by its window value and
 * stored as a complex number with no imaginary part, a radix-2 transform runs in place, and the
 * lower half of the result is scaled and written out. The window and twiddle tables sit in a
 * per-thread Scratch and are rebuilt when the size, or for the window also the kind, changes. Both
 * tables must match the block's size before the samples are weighed and transformed, as they are
 * indexed without checks.
 */
#include "platform/audio/Spectrum.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace Platform
{
namespace
{

float WindowValue(FFTWindow window, std::size_t i, std::size_t size)
{
    const double n = static_cast<double>(size);
    // Dividing by n - 1 puts the first sample at 0 and the last at a full turn, so the window is
    // symmetric. The size must be above 1.
    const double x = 2.0 * std::numbers::pi * static_cast<double>(i) / (n - 1.0);
    switch (window)
    {
    case FFTWindow::Rectangular:
        return 1.0f;
    case FFTWindow::Triangle:
        // The divisor is n / 2, not (n - 1) / 2, so the ends stay above zero: for 128 samples, i =
        // 0 gives 1 - 63.5 / 64, about 0.008.
        return static_cast<float>(1.0 - std::abs((static_cast<double>(i) - (n - 1.0) / 2.0) / (n / 2.0)));
    case FFTWindow::Hamming:
        return static_cast<float>(0.54 - 0.46 * std::cos(x));
    case FFTWindow::Hann:
        return static_cast<float>(0.5 - 0.5 * std::cos(x));
    case FFTWindow::Blackman:
        return static_cast<float>(0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x));
    case FFTWindow::BlackmanHarris:
        return static_cast<float>(0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2.0 * x) -
                                  0.01168 * std::cos(3.0 * x));
    }
    return 1.0f;
}

// Work buffers of one thread: the window table of the last size and kind,
// its sum, and the complex block.
struct Scratch
{
    std::vector<float> window;
    FFTWindow windowKind = FFTWindow::Rectangular;
    double windowSum = 0.0;
    std::vector<std::complex<float>> block;
    std::vector<std::complex<float>> twiddles;
};

void PrepareWindow(Scratch& scratch, std::size_t size, FFTWindow window)
{
    // A new Scratch has an empty table, which matches no accepted size, so the first call fills it
    // even for the default Rectangular kind.
    if (scratch.window.size() == size && scratch.windowKind == window)
    {
        return;
    }
    scratch.window.resize(size);
    scratch.windowKind = window;
    scratch.windowSum = 0.0;
    for (std::size_t i = 0; i < size; ++i)
    {
        scratch.window[i] = WindowValue(window, i, size);
        scratch.windowSum += scratch.window[i];
    }
}

void PrepareTwiddles(Scratch& scratch, std::size_t size)
{
    if (scratch.twiddles.size() == size / 2)
    {
        return;
    }
    scratch.twiddles.resize(size / 2);
    for (std::size_t i = 0; i < size / 2; ++i)
    {
        // The table covers half a turn clockwise. For size 128, entry 32 has the angle -pi / 2 and
        // holds about (0, -1).
        const double angle = -2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(size);
        scratch.twiddles[i] = {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
    }
}

// In-place iterative radix-2 transform; size is a power of two.
void Transform(std::vector<std::complex<float>>& data, const std::vector<std::complex<float>>& twiddles)
{
    const std::size_t size = data.size();
    // Reorders the data by reversed index bits. j counts up with its carry running from the top
    // bit down: for size 8, i = 1, 2, 3 gives j = 4, 2, 6.
    for (std::size_t i = 1, j = 0; i < size; ++i)
    {
        std::size_t bit = size >> 1;
        for (; (j & bit) != 0; bit >>= 1)
        {
            j ^= bit;
        }
        j ^= bit;
        // Each pair comes up twice; swapping only when i < j keeps the second visit from undoing
        // the first.
        if (i < j)
        {
            std::swap(data[i], data[j]);
        }
    }
    for (std::size_t length = 2; length <= size; length <<= 1)
    {
        // The table is made for the full size, so shorter lengths step through it: for size 8 and
        // length 4 the stride is 2, and k = 1 reads entry 2, a quarter turn.
        const std::size_t stride = size / length;
        for (std::size_t start = 0; start < size; start += length)
        {
            for (std::size_t k = 0; k < length / 2; ++k)
            {
                const std::complex<float> odd = data[start + k + length / 2] * twiddles[k * stride];
                // The difference must be stored first, because the next line overwrites the even
                // term it reads.
                data[start + k + length / 2] = data[start + k] - odd;
                data[start + k] += odd;
            }
        }
    }
}

} // namespace

bool Spectrum::IsValidBinCount(int bins)
{
    // A power of two shares no bit with the number below it: 64 & 63 is 0, but 96 & 95 is 64. Zero
    // would pass that test too, so the range check has to exclude it.
    return bins >= MinBins && bins <= MaxBins && (bins & (bins - 1)) == 0;
}

bool Spectrum::Magnitudes(std::span<const float> samples, std::span<float> bins, FFTWindow window)
{
    // The upper bound is tested before the cast to int, so a huge span cannot wrap round to a
    // valid count.
    if (bins.size() > static_cast<std::size_t>(MaxBins) || !IsValidBinCount(static_cast<int>(bins.size())) ||
        samples.size() != bins.size() * 2)
    {
        return false;
    }
    thread_local Scratch scratch;
    const std::size_t size = samples.size();
    PrepareWindow(scratch, size, window);
    PrepareTwiddles(scratch, size);
    scratch.block.resize(size);
    for (std::size_t i = 0; i < size; ++i)
    {
        scratch.block[i] = {samples[i] * scratch.window[i], 0.0f};
    }
    Transform(scratch.block, scratch.twiddles);
    // Dividing by the window's sum gives every window the same reading for a
    // tone: half its amplitude in its bin.
    const float scale = static_cast<float>(1.0 / scratch.windowSum);
    // For real input the upper half of the block mirrors the lower one, so only the lower half is
    // read.
    for (std::size_t k = 0; k < bins.size(); ++k)
    {
        bins[k] = std::abs(scratch.block[k]) * scale;
    }
    return true;
}

} // namespace Platform
