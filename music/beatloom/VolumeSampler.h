#pragma once
// VolumeSampler: the loudness of a clip over time, as Value features.
//
// Each frame's loudness is the mean of its magnitude spectrum. Every
// interval frames the last interval of them are averaged; the newest
// smoothing averages are weighted by a Hann kernel (a weighted mean, so a
// steady signal reads its own loudness), and the result is emitted
// timestamped at the middle of the span it covers: smoothing x interval / 2
// frames before the frame that completed it. Nothing is emitted until
// smoothing averages exist.
#include "music/beatloom/Analysis.h"

#include <vector>

namespace BeatLoom
{

class VolumeSampler : public AnalysisOf<Value>
{
public:
    std::string name() const override { return "Volume"; }
    void Initialize(int sampleRate, int frameSize, int hopSize) override;
    void Process(std::span<const float> samples, std::span<const float> magnitude, int frameIndex) override;

    int interval = 4;
    int smoothing = 8;

private:
    std::vector<float> frameMeans;
    // The newest smoothing averages, oldest first.
    std::vector<float> averages;
    std::vector<float> kernel;
    float kernelSum = 0.0f;
    int averageCount = 0;
};

} // namespace BeatLoom
