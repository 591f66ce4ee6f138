/*
 * Turns magnitude frames into onsets, keeping the previous spectrum, running statistics and a ring
 * of recent values between calls. Initialize must run first, as it sizes both buffers and restarts
 * the statistics. Process then expects consecutive indices from 0, since the index gives both
 * sample count and ring slot.
 */
#include "music/beatloom/OnsetDetector.h"

#include "music/beatloom/Util.h"

#include <algorithm>
#include <cmath>

namespace BeatLoom
{

void OnsetDetector::Initialize(int rate, int size, int hop)
{
    AnalysisOf<Onset>::Initialize(rate, size, hop);
    buffer.assign(static_cast<std::size_t>(bufferSize), 0.0f);
    prevMagnitude.assign(static_cast<std::size_t>(size / 2), 0.0f);
    mean = 1.0f;
    m2 = 0.0f;
}

void OnsetDetector::Process(std::span<const float> samples, std::span<const float> magnitude, int index)
{
    (void)samples;
    frameIndex = index;

    const int last = std::min(end, static_cast<int>(magnitude.size()));
    float flux = 0.0f;
    for (int i = start; i < last; ++i)
    {
        const auto at = static_cast<std::size_t>(i);
        flux += std::sqrt(std::abs(magnitude[at] * magnitude[at] - prevMagnitude[at] * prevMagnitude[at]));
    }
    flux /= static_cast<float>(end - start);
    std::copy(magnitude.begin(), magnitude.end(), prevMagnitude.begin());

    // Welford's running mean and variance over every frame so far.
    const float n = static_cast<float>(index + 1);
    const float d = flux - mean;
    // At index 0 the mean moves to the flux itself and m2 stays 0, so the starting mean of 1
    // cancels out.
    mean += d / n;
    m2 += d * (flux - mean);
    const float sd = std::sqrt(m2 / n);
    const float blend = std::clamp(normalization, 0.0f, 1.0f);
    const float value = sd > 0.0f ? flux + ((flux - mean) / sd - flux) * blend : flux;

    buffer[static_cast<std::size_t>(index % bufferSize)] = value;

    const int half = bufferSize / 2;
    // With 12 slots, index 20 tests frame 14 in slot 2; below index 6 the remainder is negative
    // and nothing is tested.
    const int c = (index - half) % bufferSize;
    if (c >= 0 && Util::MaxIndex(buffer) == c &&
        buffer[static_cast<std::size_t>(c)] > Util::Mean(buffer) + threshold)
    {
        Onset onset;
        onset.strength = buffer[static_cast<std::size_t>(c)];
        onset.timestamp =
            static_cast<float>(index - half) / (static_cast<float>(sampleRate) / static_cast<float>(hopSize));
        AddFeature(onset);
    }
}

} // namespace BeatLoom
