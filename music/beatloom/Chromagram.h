#pragma once
// Chromagram: follows the twelve pitch classes and reports a Chroma whenever
// one of them sounds strongly for a while.
//
// Each frame's newest hopSize mono samples are averaged in groups of
// downsampleFactor into a sliding buffer of bufferSize values. Every
// chromaInterval frames that buffer's spectrum gives each tracked note
// (startNote .. endNote - 1) the square of its peak magnitude, weighted
// toward the high notes; the notes fold into twelve classes from A, which are
// scaled so the largest is 1 and the mean 0. A class starts a note at 0.9 or
// more and ends it below 0.8; a note of 6 frames or more is reported when it
// ends, timestamped at its start less half the buffer's span, with its length.
// When all twelve values are equal they are not numbers, and nothing starts
// or ends.
//
// Below about 41.5 kHz the highest notes lie past the spectrum's end; such
// notes count as silent.
#include "music/beatloom/Analysis.h"

#include <array>
#include <vector>

namespace BeatLoom
{

class Chromagram : public AnalysisOf<Chroma>
{
public:
    std::string name() const override { return "Chroma"; }
    void Initialize(int sampleRate, int frameSize, int hopSize) override;
    void Process(std::span<const float> samples, std::span<const float> magnitude, int frameIndex) override;

    int startNote = 21;
    int endNote = 89;
    int bufferSize = 2048;
    int downsampleFactor = 16;
    int chromaInterval = 4;

    // The magnitude index of each note.
    std::vector<int> noteIndices;
    // The last normalised chroma.
    std::array<float, 12> chroma{};

private:
    void UpdateChroma();
    float fps() const;

    std::vector<float> downsampled;
    std::vector<float> spectrum;
    std::vector<float> magnitude;
    std::vector<float> window;
    std::vector<float> pitchWindow;
    std::vector<float> pitch;
    int offset = 0;
    std::array<int, 12> chromaHistory{};
};

} // namespace BeatLoom
