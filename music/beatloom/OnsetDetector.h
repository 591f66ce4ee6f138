#pragma once
// OnsetDetector: finds note starts from the spectral flux.
//
// Each frame's flux (the mean over the bins [start, end) of
// sqrt(|magnitude^2 - previous magnitude^2|)) is blended toward its running
// z-score by normalization; an onset is the middle value of the last
// bufferSize values when it is their largest and exceeds their mean by
// threshold. It is reported bufferSize / 2 frames late, timestamped at the
// frame it marks, with the value as its strength.
//
// While the running deviation is 0 (the first frame, and silence from the
// start) there is no z-score to blend toward, and the raw flux is used.
#include "music/beatloom/Analysis.h"

#include <vector>

namespace BeatLoom
{

class OnsetDetector : public AnalysisOf<Onset>
{
public:
    std::string name() const override { return "Onsets"; }
    void Initialize(int sampleRate, int frameSize, int hopSize) override;
    void Process(std::span<const float> samples, std::span<const float> magnitude, int frameIndex) override;

    float normalization = 0.2f;
    float threshold = 0.3f;
    int bufferSize = 12;
    int start = 0;
    int end = 1022;

private:
    std::vector<float> buffer;
    float mean = 1.0f;
    float m2 = 0.0f;
    std::vector<float> prevMagnitude;
};

} // namespace BeatLoom
