/*
 * Predicts beats from the changes in spectral flux. Process adds one value per frame to a ring
 * buffer and counts down to the next beat and the next estimate. An estimate runs UpdateSignal,
 * UpdateBeatLength and UpdateBeatOffset in that order, since each reads what the one before it
 * wrote. The length and phase scores persist between estimates and move a tenth of the way to each
 * new result, which steadies the tempo against single odd readings.
 */
#include "music/beatloom/BeatTracker.h"

#include "music/beatloom/Util.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace BeatLoom
{

namespace
{

std::size_t At(int i)
{
    return static_cast<std::size_t>(i);
}

} // namespace

float BeatTracker::fps() const
{
    return static_cast<float>(sampleRate) / static_cast<float>(hopSize);
}

void BeatTracker::Initialize(int rate, int size, int hop)
{
    AnalysisOf<Beat>::Initialize(rate, size, hop);
    // Frames per beat at 80 and 160 beats per minute. At 48000 Hz with hop 500 there are 96 frames
    // per second, so these are 72 and 36, and bufferSize is 72 x 8 x 2 = 1152.
    maxBeatLength = Util::RoundToInt(fps() * 60.0f / 80.0f);
    minBeatLength = Util::RoundToInt(fps() * 60.0f / 160.0f);
    bufferSize = maxBeatLength * combElements * 2;

    signalBuffer.assign(At(bufferSize), 0.0f);
    signal.assign(At(bufferSize), 0.0f);
    smoothedSignal.assign(At(bufferSize), 0.0f);
    autoCorrelation.assign(At(bufferSize), 0.0f);
    // Twice as long as lengthScore, because scoring a length also reads the entry at double that
    // length.
    combFilter.assign(At(maxBeatLength * resolution * 2), 0.0f);
    lengthScore.assign(At(maxBeatLength * resolution), 0.0f);
    offsetScore.assign(At(maxBeatLength * resolution), 0.0f);
    offsetWindow.assign(At(maxBeatLength * resolution), 0.0f);
    signalWindow.assign(At(bufferSize / 2), 0.0f);
    for (int i = 0; i < bufferSize / 2; ++i)
    {
        signalWindow[At(i)] = Util::HannWindow(i, bufferSize);
    }
    kernel.assign(8, 0.0f);
    for (int i = 0; i < 8; ++i)
    {
        kernel[At(i)] = Util::HannWindow(i, 8);
    }
    prevMagnitude.assign(At(size / 2), 0.0f);

    beatLength = (minBeatLength + minBeatLength / 2) * resolution;
    prevBeatLength = 0;
    beatOffset = -1;
    updateOffset = maxBeatLength;
    prevSpectralFlux = 0.0f;
}

void BeatTracker::Process(std::span<const float> samples, std::span<const float> magnitude, int index)
{
    (void)samples;
    frameIndex = index;

    float flux = 0.0f;
    for (std::size_t i = 0; i < magnitude.size(); ++i)
    {
        flux += std::max(magnitude[i] - prevMagnitude[i], 0.0f);
    }
    std::copy(magnitude.begin(), magnitude.end(), prevMagnitude.begin());
    // Stores the change in flux, so a steady level of activity gives values near 0 and a sudden
    // onset stands out.
    signalBuffer[At(index % bufferSize)] = flux - prevSpectralFlux;
    prevSpectralFlux = flux;

    --beatOffset;
    --updateOffset;
    if (updateOffset == 0)
    {
        UpdateSignal();
        UpdateBeatLength();
        UpdateBeatOffset();
    }
    // Tested after the estimate, so a new offset of 0 is reported in this very frame. An offset of
    // -1 only moves further from 0 and reports nothing.
    if (beatOffset == 0)
    {
        Beat beat;
        beat.timestamp = static_cast<float>(index) / fps();
        beat.bpm = 60.0f / ((static_cast<float>(beatLength) / static_cast<float>(resolution)) / fps());
        AddFeature(beat);
    }
}

void BeatTracker::UpdateSignal()
{
    for (int i = 0; i < bufferSize; ++i)
    {
        // The slot after the newest value holds the oldest, so this lays the ring out from oldest
        // to newest.
        signal[At(i)] = signalBuffer[At((frameIndex + 1 + i) % bufferSize)];
    }
    for (int i = 0; i < 4; ++i)
    {
        signal[At(i)] = 0.0f;
        signal[At(bufferSize - 1 - i)] = 0.0f;
    }
    Util::Smooth(signal, smoothedSignal, kernel);
    // The rising half of the window fades in the older half of the signal; the newer half keeps
    // its full weight.
    for (int i = 0; i < bufferSize / 2; ++i)
    {
        smoothedSignal[At(i)] *= signalWindow[At(i)];
    }
}

void BeatTracker::UpdateBeatLength()
{
    const int firstLag = minBeatLength / 2;
    // Four lags at a time: each sum still adds its terms in order, but the
    // four chains overlap in the processor.
    const float* x = smoothedSignal.data();
    int lag = firstLag;
    for (; lag + 3 < bufferSize; lag += 4)
    {
        float s0 = 0.0f;
        float s1 = 0.0f;
        float s2 = 0.0f;
        float s3 = 0.0f;
        // The number of terms in the shortest sum, the one for lag + 3. The other three have one,
        // two and three terms more, which the loop after the main one adds.
        const int common = bufferSize - lag - 3;
        for (int i = 0; i < common; ++i)
        {
            const float xi = x[i];
            s0 += xi * x[i + lag];
            s1 += xi * x[i + lag + 1];
            s2 += xi * x[i + lag + 2];
            s3 += xi * x[i + lag + 3];
        }
        // The shorter sums end earlier.
        for (int i = common; i < common + 3; ++i)
        {
            s0 += x[i] * x[i + lag];
            if (i < common + 2)
            {
                s1 += x[i] * x[i + lag + 1];
            }
            if (i < common + 1)
            {
                s2 += x[i] * x[i + lag + 2];
            }
        }
        // Dividing by the number of terms keeps long lags, which have fewer, comparable with short
        // ones.
        autoCorrelation[At(lag)] = s0 / static_cast<float>(bufferSize - lag);
        autoCorrelation[At(lag + 1)] = s1 / static_cast<float>(bufferSize - lag - 1);
        autoCorrelation[At(lag + 2)] = s2 / static_cast<float>(bufferSize - lag - 2);
        autoCorrelation[At(lag + 3)] = s3 / static_cast<float>(bufferSize - lag - 3);
    }
    for (; lag < bufferSize; ++lag)
    {
        float sum = 0.0f;
        for (int i = 0; i < bufferSize - lag; ++i)
        {
            sum += x[i] * x[i + lag];
        }
        autoCorrelation[At(lag)] = sum / static_cast<float>(bufferSize - lag);
    }
    const float largest = Util::Max(autoCorrelation, firstLag);
    // Only strong signals are scaled down to a peak of 1. Weak ones stay small, so noise is not
    // blown up into a confident score.
    if (largest >= 1.0f)
    {
        for (float& value : autoCorrelation)
        {
            value /= largest;
        }
    }

    const int combLength = static_cast<int>(combFilter.size());
    // Stops at combLength - 2 to stay inside the autocorrelation: with 1152 frames the last i is
    // 1438, and its eighth multiple is 143.8 x 8 = 1150.4, below the last index 1151. One step
    // more would give 1151.2.
    for (int i = resolution * minBeatLength / 2; i <= combLength - 2; ++i)
    {
        float sum = 0.0f;
        for (int k = 1; k <= combElements; ++k)
        {
            const float position =
                (static_cast<float>(i) / static_cast<float>(resolution)) * static_cast<float>(k);
            sum += Util::Interpolate(autoCorrelation, position);
        }
        combFilter[At(i)] = sum / static_cast<float>(combElements);
    }

    const int scoreLength = static_cast<int>(lengthScore.size());
    for (int i = resolution * minBeatLength; i < scoreLength; ++i)
    {
        // Both extra reads stay within the range filled above: i / 2 is at least its first index,
        // and 2 * i at most its last.
        const float c = combFilter[At(i)] + combFilter[At(i / 2)] + combFilter[At(2 * i)];
        lengthScore[At(i)] += (c - lengthScore[At(i)]) * 0.1f;
    }

    prevBeatLength = beatLength;
    beatLength = Util::MaxIndex(lengthScore, resolution * minBeatLength);
}

void BeatTracker::UpdateBeatOffset()
{
    const int length = beatLength;
    const float r = static_cast<float>(resolution);
    const float l = static_cast<float>(length) / r;
    if (length != prevBeatLength)
    {
        for (int i = 0; i < length; ++i)
        {
            offsetWindow[At(i)] = 0.75f + 0.25f * Util::HannWindow(i, length);
        }
        // Phases past the new length are not updated, so old scores there would return as stale if
        // the length grew again.
        std::fill(offsetScore.begin() + length, offsetScore.end(), 0.0f);
        // Beyond a tenth of the shortest beat the old phases no longer apply. With minBeatLength
        // 36, going from 540 to 580 gives 40 / 360 = 0.11 and clears the scores; going to 570
        // gives 0.08 and keeps them.
        if (static_cast<float>(std::abs(length - prevBeatLength)) / (r * static_cast<float>(minBeatLength)) >
            0.1f)
        {
            std::fill(offsetScore.begin(), offsetScore.end(), 0.0f);
        }
    }

    for (int i = 0; i < length; ++i)
    {
        // Phase i means the next beat is i / r frames away, so the previous one lies l - i / r
        // frames before the newest value. For 1152 frames, l = 54 and i = 200, p is 1151 - 34 =
        // 1117.
        const float p = static_cast<float>(bufferSize - 1) - (l - static_cast<float>(i) / r);
        // Rounding keeps the earliest position read at least about half a beat above 0: here n is
        // 21 and the last read is at 1117 - 54 x 20 = 37.
        const int n = Util::RoundToInt(p / l);
        float s = 0.0f;
        for (int k = 0; k < n; ++k)
        {
            s += Util::Interpolate(smoothedSignal, p - l * static_cast<float>(k));
        }
        offsetScore[At(i)] += ((s / static_cast<float>(n)) * offsetWindow[At(i)] - offsetScore[At(i)]) * 0.1f;
    }

    const int b = Util::MaxIndex(offsetScore, 0, length);
    beatOffset = Util::RoundToInt(static_cast<float>(b) / r);
    // Half a beat after the predicted one, so the beat is reported before a new estimate replaces
    // beatOffset. Length 540 and phase 200 give a beat in 20 frames and an update in 47.
    updateOffset = beatOffset + (length / 2) / resolution;
    if (offsetScore[At(b)] < 0.15f)
    {
        beatOffset = -1;
    }
}

} // namespace BeatLoom
