/*
 * Small numeric helpers for the analyses: channel mixing, windows, spectrum unpacking, range
 * statistics and weighted sums. They work on the caller's spans and keep no state except the one
 * FFT object behind fft. The range functions share EndOf for the meaning of end, and the four
 * extreme-value searches all go through BestIndex.
 */
#include "music/beatloom/Util.h"

#include "platform/core/Log.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace BeatLoom
{

namespace
{

// Because 0 stands for the whole array, the range (0, 0) cannot express an empty one.
int EndOf(std::span<const float> array, int end)
{
    return end == 0 ? static_cast<int>(array.size()) : end;
}

template <typename Better> int BestIndex(std::span<const float> array, int start, int end, Better better)
{
    try
    {
        end = EndOf(array, end);
        const int size = static_cast<int>(array.size());
        int best = start;
        bool found = false;
        for (int i = std::max(start, 0); i < end && i < size; ++i)
        {
            // Until a first element is found, best may still be a start outside the array, so it
            // is not read. The strict comparisons passed in keep the earliest of equal values.
            if (!found || better(array[static_cast<std::size_t>(i)], array[static_cast<std::size_t>(best)]))
            {
                best = i;
                found = true;
            }
        }
        return best;
    }
    catch (const std::exception& e)
    {
        Platform::Log::Error(e.what());
        throw std::logic_error(e.what());
    }
}

} // namespace

void Util::GetMono(std::span<const float> samples, std::span<float> mono, int channels)
{
    // For example, 2048 samples into 1024 mono values means 2 channels. The empty test comes first
    // because the remainder would otherwise divide by zero.
    if (channels == 0)
    {
        if (mono.empty() || samples.size() % mono.size() != 0)
        {
            throw std::invalid_argument("samples length is not a multiple of monoSamples length.");
        }
        channels = static_cast<int>(samples.size() / mono.size());
    }
    // Also refuses the count of 0 inferred from empty samples. The sign is tested before the cast,
    // which would turn a negative count into a huge one.
    if (channels <= 0 || static_cast<std::size_t>(channels) * mono.size() != samples.size())
    {
        throw std::invalid_argument("monoSamples length does not match samples length for " +
                                    std::to_string(channels) + " channels");
    }
    const auto c = static_cast<std::size_t>(channels);
    const float count = static_cast<float>(channels);
    // Mono and stereo, the common layouts, in loops the compiler vectorises;
    // the sums start from 0 as the general loop's do, so the bits agree.
    if (c == 1 || c == 2)
    {
        for (std::size_t i = 0; i < mono.size(); ++i)
        {
            const float sum = c == 1 ? 0.0f + samples[i] : (0.0f + samples[2 * i]) + samples[2 * i + 1];
            // A stereo pair of 0.5 and 0.3 gives 0.8 / 2 x 1.4 = 0.56. Nothing is clamped, so
            // full-scale input reaches 1.4.
            mono[i] = sum / count * 1.4f;
        }
        return;
    }
    for (std::size_t i = 0; i < mono.size(); ++i)
    {
        float sum = 0.0f;
        for (std::size_t k = 0; k < c; ++k)
        {
            sum += samples[i * c + k];
        }
        mono[i] = sum / count * 1.4f;
    }
}

// Needs a size of at least 2, as size 1 divides by zero. Size 5 gives 0, 0.5, 1, 0.5, 0.
float Util::HannWindow(int n, int size)
{
    return 0.5f * (1.0f - std::cos(2.0f * std::numbers::pi_v<float> * static_cast<float>(n) /
                                   static_cast<float>(size - 1)));
}

void Util::HannWindow(std::span<float> window)
{
    const int size = static_cast<int>(window.size());
    for (int i = 0; i < size; ++i)
    {
        window[static_cast<std::size_t>(i)] = HannWindow(i, size);
    }
}

std::vector<float> Util::HannWindow(int size)
{
    // A negative size yields an empty window.
    std::vector<float> window(static_cast<std::size_t>(std::max(size, 0)), 0.0f);
    HannWindow(std::span<float>(window));
    return window;
}

// The window must be at least as long as the samples; its length is not checked.
void Util::ApplyWindow(std::span<float> samples, std::span<const float> window)
{
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        samples[i] *= window[i];
    }
}

LomontFFT& Util::fft()
{
    // Built on the first call and shared by every later one. No lock guards its use, so calls must
    // not overlap.
    static LomontFFT shared;
    return shared;
}

void Util::GetSpectrum(std::span<float> samples)
{
    fft().RealFFT(samples, true);
}

void Util::GetSpectrumMagnitude(std::span<const float> spectrum, std::span<float> magnitude)
{
    if (magnitude.size() * 2 != spectrum.size())
    {
        throw std::invalid_argument("magnitude length has to be half of spectrum length.");
    }
    const std::size_t n = magnitude.size();
    // The input holds DC and Nyquist in its first two slots, then real and imaginary pairs. With n
    // = 4, bins 1 and 2 go to magnitude[0] and [1], DC to [2] and Nyquist to [3]. Writing k + 2 <=
    // n keeps the unsigned arithmetic from wrapping when n is below 2.
    for (std::size_t k = 1; k + 2 <= n; ++k)
    {
        const float re = spectrum[2 * k];
        const float im = spectrum[2 * k + 1];
        magnitude[k - 1] = std::sqrt(re * re + im * im);
    }
    if (n >= 2)
    {
        magnitude[n - 2] = spectrum[0];
        magnitude[n - 1] = spectrum[1];
    }
}

void Util::GetSpectrumPhase(std::span<const float> spectrum, std::span<float> phase)
{
    if (phase.size() * 2 != spectrum.size())
    {
        throw std::invalid_argument("phase length has to be half of spectrum length.");
    }
    const std::size_t n = phase.size();
    for (std::size_t k = 1; k + 2 <= n; ++k)
    {
        phase[k - 1] = std::atan2(spectrum[2 * k + 1], spectrum[2 * k]);
    }
    if (n >= 2)
    {
        // These two are the raw, signed spectrum values, not angles, so code that reads phases has
        // to leave them out.
        phase[n - 2] = spectrum[0];
        phase[n - 1] = spectrum[1];
    }
}

// Unlike the index searches, this does not clip the range, so start and end must lie within the
// array. An empty range divides 0 by 0 and gives NaN.
float Util::Mean(std::span<const float> array, int start, int end)
{
    end = EndOf(array, end);
    float sum = 0.0f;
    for (int i = start; i < end; ++i)
    {
        sum += array[static_cast<std::size_t>(i)];
    }
    return sum / static_cast<float>(end - start);
}

int Util::MaxIndex(std::span<const float> array, int start, int end)
{
    return BestIndex(array, start, end, [](float a, float b) { return a > b; });
}

float Util::Max(std::span<const float> array, int start, int end)
{
    // An empty range makes MaxIndex return start, which is then read, so the range must hold at
    // least one element. Min has the same condition.
    return array[static_cast<std::size_t>(MaxIndex(array, start, end))];
}

int Util::MinIndex(std::span<const float> array, int start, int end)
{
    return BestIndex(array, start, end, [](float a, float b) { return a < b; });
}

float Util::Min(std::span<const float> array, int start, int end)
{
    return array[static_cast<std::size_t>(MinIndex(array, start, end))];
}

float Util::WeightedSum(std::span<const float> input, std::span<const float> kernel, int index)
{
    const int half = static_cast<int>(kernel.size()) / 2;
    const int size = static_cast<int>(input.size());
    float sum = 0.0f;
    // The span is 2 x half positions wide, so an odd kernel's last weight is not used: length 5
    // covers index - 2 to index + 1. Skipped positions add nothing and the sum is not rescaled for
    // them.
    for (int k = 0, p = index - half; p < index + half && k < static_cast<int>(kernel.size()); ++k, ++p)
    {
        if (p < 1 || p >= size)
        {
            continue;
        }
        sum += input[static_cast<std::size_t>(p)] * kernel[static_cast<std::size_t>(k)];
    }
    return sum;
}

void Util::Smooth(std::span<const float> input, std::span<float> output, std::span<const float> kernel)
{
    const float length = static_cast<float>(kernel.size());
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        // Divides by the kernel's length, not the sum of its weights, so the level is kept only
        // when the weights average 1, and it sinks near the edges. Output must not alias input,
        // whose earlier values are still read.
        output[i] = WeightedSum(input, kernel, static_cast<int>(i)) / length;
    }
}

int Util::RoundToInt(float value)
{
    // Follows the current floating-point rounding mode; in the default one 2.5 gives 2 and 3.5
    // gives 4.
    return static_cast<int>(std::nearbyint(value));
}

} // namespace BeatLoom
