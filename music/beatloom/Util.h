#pragma once
// Util: the signal helpers of the analyses.
//
// Ranges are [start, end) with end 0 meaning the array's length. The
// index searches return the first position on ties and start for an empty
// range; positions at or past the array's end are skipped.
//
// Sizes are checked: GetMono and the spectrum layouts throw
// std::invalid_argument with their messages when the arrays do not fit.
#include "music/beatloom/LomontFFT.h"

#include <span>
#include <vector>

namespace BeatLoom
{

class Util
{
public:
    // mono[i] := the mean of the channels of sample frame i, times 1.4.
    // channels 0 takes samples.size() / mono.size().
    static void GetMono(std::span<const float> samples, std::span<float> mono, int channels = 0);

    // 0.5 x (1 - cos(2 pi n / (size - 1))).
    static float HannWindow(int n, int size);
    static void HannWindow(std::span<float> window);
    static std::vector<float> HannWindow(int size);
    static void ApplyWindow(std::span<float> samples, std::span<const float> window);

    // Forward real FFT in place with the shared transform (worker thread only).
    static void GetSpectrum(std::span<float> samples);
    // With n = magnitude.size() = spectrum.size() / 2: magnitude[k - 1] is the
    // length of bin k for k = 1 .. n - 2, magnitude[n - 2] the raw DC value
    // and magnitude[n - 1] the raw Nyquist value.
    static void GetSpectrumMagnitude(std::span<const float> spectrum, std::span<float> magnitude);
    // The same layout with atan2(im, re).
    static void GetSpectrumPhase(std::span<const float> spectrum, std::span<float> phase);

    static float Mean(std::span<const float> array, int start = 0, int end = 0);
    static int MaxIndex(std::span<const float> array, int start = 0, int end = 0);
    static float Max(std::span<const float> array, int start = 0, int end = 0);
    static int MinIndex(std::span<const float> array, int start = 0, int end = 0);
    static float Min(std::span<const float> array, int start = 0, int end = 0);

    // Sum of input[p] x kernel[k] for p = index - L / 2 + k while p < index + L / 2
    // (L the kernel length), skipping p < 1 and p past the input.
    static float WeightedSum(std::span<const float> input, std::span<const float> kernel, int index);
    // output[i] := WeightedSum(input, kernel, i) / kernel length.
    static void Smooth(std::span<const float> input, std::span<float> output, std::span<const float> kernel);
    // Linear interpolation at a fractional position (truncated toward zero);
    // the last value at the last index. Inline: the beat tracker calls it
    // thousands of times per update.
    static float Interpolate(std::span<const float> array, float position)
    {
        const int i = static_cast<int>(position);
        const auto at = static_cast<std::size_t>(i);
        if (at + 1 >= array.size())
        {
            return array[at];
        }
        return array[at] + (position - static_cast<float>(i)) * (array[at + 1] - array[at]);
    }

    // Rounds halves to the even neighbour.
    static int RoundToInt(float value);

    static LomontFFT& fft();
};

} // namespace BeatLoom
