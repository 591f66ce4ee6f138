#pragma once
// Synthesised clips for the analysis tests, and a driver that steps the
// engine in lock step with the analyzer's worker.
#include "music/beatloom/RhythmAnalyzer.h"
#include "platform/audio/AudioClip.h"
#include "platform/scene/Engine.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport
{

// A clip whose every channel carries value(sample frame).
inline std::shared_ptr<Platform::AudioClip> MakeClip(int rate, int channels, float seconds,
                                                     const std::function<float(int)>& value,
                                                     std::string name = "synth")
{
    const int frames = static_cast<int>(static_cast<float>(rate) * seconds);
    std::vector<float> data(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels), 0.0f);
    for (int i = 0; i < frames; ++i)
    {
        const float v = value(i);
        for (int c = 0; c < channels; ++c)
        {
            data[static_cast<std::size_t>(i * channels + c)] = v;
        }
    }
    return std::make_shared<Platform::AudioClip>(std::move(name), channels, rate, std::move(data));
}

// Clicks (5 ms decaying noise bursts) every 60 / bpm seconds from firstClick on.
inline std::function<float(int)> ClickTrain(int rate, float bpm, float firstClick = 0.5f)
{
    const float period = 60.0f / bpm;
    return [rate, period, firstClick](int i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        if (t < firstClick)
        {
            return 0.0f;
        }
        const float since = std::fmod(t - firstClick, period);
        if (since > 0.005f)
        {
            return 0.0f;
        }
        // A fixed pseudo-random burst so each click has a broad spectrum.
        const auto n = static_cast<std::uint32_t>(i) * 2654435761u;
        const float noise = static_cast<float>(n >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        return 0.8f * noise * std::exp(-since * 600.0f);
    };
}

// The times of the clicks of ClickTrain in [0, seconds).
inline std::vector<float> ClickTimes(float bpm, float seconds, float firstClick = 0.5f)
{
    std::vector<float> times;
    for (float t = firstClick; t < seconds; t += 60.0f / bpm)
    {
        times.push_back(t);
    }
    return times;
}

inline std::function<float(int)> Tone(int rate, float frequency, float amplitude = 0.5f)
{
    return [rate, frequency, amplitude](int i)
    {
        return amplitude * std::sin(2.0f * std::numbers::pi_v<float> * frequency * static_cast<float>(i) /
                                    static_cast<float>(rate));
    };
}

// Waits (real time, bounded) until the worker sleeps for a block or is done,
// so every engine frame hands over one block at most and a slow machine
// never looks like a stalled analysis. Nothing to wait for before the first
// analysis.
inline void WaitForWorker(const BeatLoom::RhythmAnalyzer& analyzer)
{
    if (analyzer.rhythmData == nullptr)
    {
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!analyzer.isDone() && !analyzer.waitingForData() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

// One frame that hands over at most one block, with the worker at rest on
// both sides of it.
inline void StepBlock(Platform::Engine& engine, const BeatLoom::RhythmAnalyzer& analyzer)
{
    WaitForWorker(analyzer);
    engine.Step();
    WaitForWorker(analyzer);
}

// Steps frames until the analysis is done, then one more so the last
// features reach their tracks. Returns the frames stepped.
inline int RunAnalysis(Platform::Engine& engine, const BeatLoom::RhythmAnalyzer& analyzer,
                       int maxFrames = 2000)
{
    WaitForWorker(analyzer);
    int frames = 0;
    while (!analyzer.isDone() && frames < maxFrames)
    {
        engine.Step();
        ++frames;
        WaitForWorker(analyzer);
    }
    engine.Step();
    return frames + 1;
}

} // namespace TestSupport
