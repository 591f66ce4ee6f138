/*
 * Finds sustained notes by pitch class in a slowed-down copy of the sound. Process slides the
 * averaged samples along on each frame, and on every chromaInterval-th frame UpdateChroma takes
 * their spectrum, folds it into classes and starts or ends notes. chromaHistory carries the start
 * frame of each sounding class from one update to the next.
 */
#include "music/beatloom/Chromagram.h"

#include "music/beatloom/Util.h"

#include <algorithm>
#include <cmath>

namespace BeatLoom
{

namespace
{

std::size_t At(int i)
{
    return static_cast<std::size_t>(i);
}

} // namespace

float Chromagram::fps() const
{
    return static_cast<float>(sampleRate) / static_cast<float>(hopSize);
}

void Chromagram::Initialize(int rate, int size, int hop)
{
    AnalysisOf<Chroma>::Initialize(rate, size, hop);
    const int notes = endNote - startNote;
    const float downRate = static_cast<float>(rate / downsampleFactor);
    noteIndices.assign(At(notes), 0);
    for (int i = 0; i < notes; ++i)
    {
        // Equal temperament with note 69 at 440 Hz. At 44100 Hz the reduced rate is 2756, so that
        // note gets index round(2048 x 440 / 2756) - 1 = 326.
        const float f = 440.0f * std::pow(2.0f, static_cast<float>(startNote + i - 69) / 12.0f);
        noteIndices[At(i)] = Util::RoundToInt(static_cast<float>(bufferSize) * f / downRate) - 1;
    }
    downsampled.assign(At(bufferSize), 0.0f);
    spectrum.assign(At(bufferSize), 0.0f);
    magnitude.assign(At(bufferSize / 2), 0.0f);
    window = Util::HannWindow(bufferSize);
    pitchWindow.assign(At(notes), 0.0f);
    for (int i = 0; i < notes; ++i)
    {
        pitchWindow[At(i)] = Util::HannWindow(i, notes * 2) + 0.1f;
    }
    pitch.assign(At(notes), 0.0f);
    chroma.fill(0.0f);
    chromaHistory.fill(0);
    // Half the buffer's span in frames: with hop 512, 16 x 2048 / 512 = 64 frames give 32.
    offset = (downsampleFactor * bufferSize / hop) / 2;
}

void Chromagram::Process(std::span<const float> samples, std::span<const float> spectrumMagnitude, int index)
{
    (void)spectrumMagnitude;
    frameIndex = index;

    const int k = hopSize / downsampleFactor;
    // Moving values towards the front with std::copy is valid although the ranges overlap.
    std::copy(downsampled.begin() + k, downsampled.end(), downsampled.begin());
    // Successive frames overlap, so only the last hopSize samples are new; earlier ones are
    // already in the buffer.
    const std::size_t newest = At(frameSize - hopSize);
    const float group = static_cast<float>(downsampleFactor);
    for (int j = 0; j < k; ++j)
    {
        float sum = 0.0f;
        const std::size_t from = newest + At(downsampleFactor * j);
        for (int s = 0; s < downsampleFactor; ++s)
        {
            sum += samples[from + At(s)];
        }
        downsampled[At(bufferSize - k + j)] = sum / group;
    }

    if (index % chromaInterval == 0)
    {
        UpdateChroma();
    }
}

void Chromagram::UpdateChroma()
{
    // Works on a copy, because the window and the transform overwrite their input while
    // downsampled must keep sliding.
    std::copy(downsampled.begin(), downsampled.end(), spectrum.begin());
    Util::ApplyWindow(spectrum, window);
    Util::GetSpectrum(spectrum);
    Util::GetSpectrumMagnitude(spectrum, magnitude);

    const int size = static_cast<int>(magnitude.size());
    for (std::size_t i = 0; i < pitch.size(); ++i)
    {
        const int m = noteIndices[i];
        // A note past the spectrum's end (low sample rates) is silent.
        if (m < 0 || m >= size)
        {
            pitch[i] = 0.0f;
            continue;
        }
        // The search widens with frequency, as the notes lie further apart there: 4 indices each
        // way at 326, none below 67.
        const int w = static_cast<int>(std::floor(static_cast<float>(m) * 0.015f));
        const float peak = Util::Max(magnitude, m - w, m + w);
        pitch[i] = peak * peak * pitchWindow[i];
    }

    chroma.fill(0.0f);
    for (std::size_t i = 0; i < pitch.size(); ++i)
    {
        // Class 0 is startNote's class, so moving startNote by anything but whole octaves would
        // shift the meaning of all twelve.
        chroma[i % 12] += pitch[i];
    }
    float largest = chroma[0];
    float sum = 0.0f;
    for (const float value : chroma)
    {
        largest = std::max(largest, value);
        sum += value;
    }
    const float mean = sum / 12.0f;
    for (float& value : chroma)
    {
        // If one class holds 12 and the others 0, the mean is 1, so it becomes 1 and the others
        // about -0.09.
        value = (value - mean) / (largest - mean);
    }

    const float rate = fps();
    for (int c = 0; c < 12; ++c)
    {
        const float value = chroma[At(c)];
        // 0 stands for a silent class, so a class already strong at frame 0 can start at the next
        // update at the earliest.
        int& started = chromaHistory[At(c)];
        if (value >= 0.9f && started == 0)
        {
            started = frameIndex;
        }
        if (value < 0.8f && started != 0)
        {
            // Updates come every chromaInterval frames, so with 4 the shortest note reported lasts
            // 8. Shorter ones are dropped, but their start is still cleared.
            if (frameIndex - started >= 6)
            {
                Chroma note;
                note.note = static_cast<Note>(c);
                note.timestamp = static_cast<float>(started - offset) / rate;
                note.length = static_cast<float>(frameIndex - started) / rate;
                AddFeature(note);
            }
            started = 0;
        }
    }
}

} // namespace BeatLoom
