/*
 * Keeps the stream's format and converts frames to seconds: at 48000 Hz with hop 480, frame 250 is
 * 2.5 s.
 */
#include "music/beatloom/Analysis.h"

namespace BeatLoom
{

void Analysis::Initialize(int rate, int size, int hop)
{
    sampleRate = rate;
    frameSize = size;
    hopSize = hop;
    frameIndex = 0;
}

float Analysis::FrameIndexToSeconds(int index) const
{
    return static_cast<float>(index) / (static_cast<float>(sampleRate) / static_cast<float>(hopSize));
}

} // namespace BeatLoom
