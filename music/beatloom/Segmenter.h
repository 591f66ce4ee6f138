#pragma once
// Segmenter: finds where a clip's loudness changes for good (segment
// boundaries), as Value features.
//
// Each frame's loudness is the mean of its magnitude spectrum in decibels
// (20 log10, with silence held at -60 dB). The curve is smoothed by
// `iterations` passes of a Hann kernel over the last `smoothing` values, so
// it trails the audio by iterations x smoothing / 2 frames; the features
// are put back by that much. An odd smoothing is taken one lower, so the
// kernel has a middle.
//
// FindSegments follows the curve's slope (decibels per frame):
// - FindChangeStart: a change starts where the slope leaves
//   changeStartSlope in either direction;
// - FindChangeEnd: it ends where the slope falls below changeEndSlope or
//   turns the other way.
// A change whose size (dB) x changeWeight.x + steepest slope (dB per
// frame) x changeWeight.y exceeds threshold is a boundary: a Value with
// timestamp = the change's start, length = its duration and value = its
// signed size in decibels (positive when the audio gets louder). Small
// wobbles start and end changes all the time; their scores stay low.
#include "music/beatloom/Analysis.h"
#include "platform/math/Vectors.h"

#include <vector>

namespace BeatLoom
{

class Segmenter : public AnalysisOf<Value>
{
public:
    std::string name() const override { return "Segments"; }
    void Initialize(int sampleRate, int frameSize, int hopSize) override;
    void Process(std::span<const float> samples, std::span<const float> magnitude, int frameIndex) override;

    float threshold = 22.0f;
    int smoothing = 8;
    // Weights of a change's size and of its steepest slope.
    Platform::Vector2 changeWeight = Platform::Vector2(0.1f, 10.0f);
    float changeStartSlope = 0.005f;
    float changeEndSlope = 0.002f;
    int iterations = 4;

private:
    // One smoothing pass after the other; the curve's newest value.
    float Smooth(float level);
    void FindSegments(float value);
    void FindChangeStart(float slope);
    void FindChangeEnd(float slope);

    // Per pass, the newest smoothing inputs, oldest first, after one
    // leading slot that the weighted sum skips.
    std::vector<std::vector<float>> passes;
    std::vector<float> kernel;
    float kernelSum = 0.0f;
    bool primed = false;

    float prevValue = 0.0f;
    bool inChange = false;
    float direction = 0.0f;
    int changeStart = 0;
    float startValue = 0.0f;
    float steepest = 0.0f;
};

} // namespace BeatLoom
