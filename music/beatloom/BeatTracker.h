#pragma once
// BeatTracker: follows the tempo and phase of the beat and reports a Beat at
// each predicted beat.
//
// The onset signal (the rise of the positive spectral flux) fills a ring
// buffer of bufferSize frames. Every so often (first at frame maxBeatLength -
// 1, then half a beat after each predicted beat) the buffer is smoothed and
// faded in; its autocorrelation, summed over combElements multiples by a comb
// filter, scores every beat length between 160 and 80 beats per minute (with
// half and double tempo counted in) and the best one is taken; then every
// phase of that length is scored against the signal and the best gives the
// frames until the next beat. A phase score below 0.15 means no beat until
// the next update. Lengths and phases are kept in tenths of a frame.
#include "music/beatloom/Analysis.h"

#include <vector>

namespace BeatLoom
{

class BeatTracker : public AnalysisOf<Beat>
{
public:
    std::string name() const override { return "Beats"; }
    void Initialize(int sampleRate, int frameSize, int hopSize) override;
    void Process(std::span<const float> samples, std::span<const float> magnitude, int frameIndex) override;

    int resolution = 10;
    int combElements = 8;

    int maxBeatLength = 0;
    int minBeatLength = 0;
    int bufferSize = 0;
    // In tenths of a frame.
    int beatLength = 0;
    int prevBeatLength = 0;
    // Frames until the next beat, -1 for none.
    int beatOffset = -1;
    // Frames until the next re-estimate.
    int updateOffset = 0;

private:
    void UpdateSignal();
    void UpdateBeatLength();
    void UpdateBeatOffset();
    float fps() const;

    std::vector<float> signalBuffer;
    std::vector<float> signal;
    std::vector<float> smoothedSignal;
    std::vector<float> autoCorrelation;
    std::vector<float> combFilter;
    std::vector<float> lengthScore;
    std::vector<float> offsetScore;
    std::vector<float> offsetWindow;
    std::vector<float> signalWindow;
    std::vector<float> kernel;
    std::vector<float> prevMagnitude;
    float prevSpectralFlux = 0.0f;
};

} // namespace BeatLoom
