/*
 * Turns each frame's spectrum into a smoothed loudness curve and reports the large changes in it
 * as features. Process computes the level, Smooth runs it through the chained passes, and
 * FindSegments compares the result with the previous value to open or close a change. Initialize
 * must come first, since it sizes the buffers and clears the state carried between frames.
 */
#include "music/beatloom/Segmenter.h"

#include "music/beatloom/Util.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace BeatLoom
{

namespace
{

// Digital silence reads as this level, so the curve stays finite.
constexpr float kSilenceDb = -60.0f;

} // namespace

void Segmenter::Initialize(int rate, int size, int hop)
{
    AnalysisOf<Value>::Initialize(rate, size, hop);
    // Rounds down to an even number of at least 2: 7 becomes 6 and 0 becomes 2.
    smoothing = std::max(smoothing, 2) / 2 * 2;
    iterations = std::max(iterations, 0);
    passes.assign(static_cast<std::size_t>(iterations),
                  std::vector<float>(static_cast<std::size_t>(smoothing) + 1, 0.0f));
    // A Hann window is zero at both ends, so two extra points are made and dropped, leaving
    // smoothing non-zero weights. For 8 they sum to 4.5.
    kernel = Util::HannWindow(smoothing + 2);
    kernel.erase(kernel.begin());
    kernel.pop_back();
    kernelSum = std::accumulate(kernel.begin(), kernel.end(), 0.0f);
    primed = false;
    prevValue = 0.0f;
    inChange = false;
    direction = 0.0f;
    changeStart = 0;
    startValue = 0.0f;
    steepest = 0.0f;
}

void Segmenter::Process(std::span<const float> samples, std::span<const float> magnitude, int index)
{
    (void)samples;
    frameIndex = index;
    const float mean = Util::Mean(magnitude);
    // A mean of 0 gives minus infinity, which max lifts to the floor. A NaN passes through max, so
    // it is replaced below before it can spread through the smoothing buffers.
    const float level = std::max(20.0f * std::log10(mean), kSilenceDb);
    FindSegments(Smooth(std::isnan(level) ? kSilenceDb : level));
}

float Segmenter::Smooth(float level)
{
    // The first frame fills every pass, so the curve does not rise from 0.
    if (!primed)
    {
        for (auto& pass : passes)
        {
            std::fill(pass.begin(), pass.end(), level);
        }
    }
    float value = level;
    const int centre = 1 + smoothing / 2;
    for (auto& pass : passes)
    {
        // Drops the oldest value and frees the last slot; slot 0 stays out of the rotation. With
        // smoothing 8 the sum is centred on 5 and covers slots 1 to 8.
        std::rotate(pass.begin() + 1, pass.begin() + 2, pass.end());
        pass.back() = value;
        value = Util::WeightedSum(pass, kernel, centre) / kernelSum;
    }
    return value;
}

void Segmenter::FindSegments(float value)
{
    if (!primed)
    {
        primed = true;
        prevValue = value;
        return;
    }
    const float slope = value - prevValue;
    if (inChange)
    {
        FindChangeEnd(slope);
    }
    // A change that ended by turning may start the next one at once.
    if (!inChange)
    {
        FindChangeStart(slope);
    }
    if (inChange)
    {
        steepest = std::max(steepest, std::abs(slope));
    }
    prevValue = value;
}

void Segmenter::FindChangeStart(float slope)
{
    if (std::abs(slope) <= changeStartSlope)
    {
        return;
    }
    inChange = true;
    direction = slope > 0.0f ? 1.0f : -1.0f;
    // The slope spans the previous frame and this one, so the change began at the previous value.
    changeStart = frameIndex - 1;
    startValue = prevValue;
    steepest = 0.0f;
}

void Segmenter::FindChangeEnd(float slope)
{
    if (std::abs(slope) >= changeEndSlope && slope * direction > 0.0f)
    {
        return;
    }
    inChange = false;
    const float size = prevValue - startValue;
    // With the default weights, a 20 dB change with a steepest slope of 2 scores 2 + 20 = 22 and
    // is dropped, as the score must exceed 22; a slope of 2.1 scores 23 and passes.
    const float score = std::abs(size) * changeWeight.x + steepest * changeWeight.y;
    if (score <= threshold)
    {
        return;
    }
    // Four passes of 8 give 16 frames, so a change seen at frame 40 is stamped at 24. The length
    // needs no correction, because both ends trail equally.
    const int lag = iterations * smoothing / 2;
    Value boundary;
    boundary.timestamp = FrameIndexToSeconds(std::max(changeStart - lag, 0));
    boundary.length = FrameIndexToSeconds(frameIndex - 1 - changeStart);
    boundary.value = size;
    AddFeature(boundary);
}

} // namespace BeatLoom
