/*
 * Reduces the per-frame spectrum means to one smoothed loudness feature per interval. Process
 * collects interval means, averages them, and weights the last smoothing averages with a Hann
 * kernel. It relies on Initialize for its buffers and on frame indices that run on one by one from
 * 0.
 */
#include "music/beatloom/VolumeSampler.h"

#include "music/beatloom/Util.h"

#include <algorithm>
#include <numeric>

namespace BeatLoom
{

void VolumeSampler::Initialize(int rate, int size, int hop)
{
    AnalysisOf<Value>::Initialize(rate, size, hop);
    // At least 1, because Process takes the index modulo interval.
    interval = std::max(interval, 1);
    smoothing = std::max(smoothing, 1);
    frameMeans.assign(static_cast<std::size_t>(interval), 0.0f);
    // One leading slot: the weighted sum skips position 0, so the kernel's
    // weights land on the averages that follow it.
    averages.assign(static_cast<std::size_t>(smoothing) + 1, 0.0f);
    kernel = Util::HannWindow(smoothing + 2);
    kernel.erase(kernel.begin());
    kernel.pop_back();
    kernelSum = std::accumulate(kernel.begin(), kernel.end(), 0.0f);
    averageCount = 0;
}

void VolumeSampler::Process(std::span<const float> samples, std::span<const float> magnitude, int index)
{
    (void)samples;
    frameIndex = index;
    frameMeans[static_cast<std::size_t>(index % interval)] = Util::Mean(magnitude);
    if ((index + 1) % interval != 0)
    {
        return;
    }

    std::rotate(averages.begin() + 1, averages.begin() + 2, averages.end());
    averages.back() = Util::Mean(frameMeans);
    averageCount = std::min(averageCount + 1, smoothing);
    // No feature appears until the window is full, so the zeros from Initialize do not pull down
    // the first values.
    if (averageCount < smoothing)
    {
        return;
    }

    // Positions 1 .. smoothing of averages under the kernel's weights.
    const int centre = 1 + smoothing / 2;
    float sum = 0.0f;
    if (smoothing % 2 == 0)
    {
        sum = Util::WeightedSum(averages, kernel, centre);
    }
    else
    {
        // WeightedSum would leave out the last weight of an odd kernel, so all of them are summed
        // here. Smoothing 3 has weights 0.5, 1, 0.5.
        for (int k = 0; k < smoothing; ++k)
        {
            sum += averages[static_cast<std::size_t>(k + 1)] * kernel[static_cast<std::size_t>(k)];
        }
    }
    Value value;
    value.value = kernelSum > 0.0f ? sum / kernelSum : averages.back();
    // Stamps the middle of the window: with interval 8 and smoothing 4, frame 31 closes frames 0
    // to 31 and gives 31 - 16 = 15.
    value.timestamp = FrameIndexToSeconds(index - smoothing * interval / 2);
    AddFeature(value);
}

} // namespace BeatLoom
