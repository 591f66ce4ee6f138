#pragma once
// Clips made in code for the audio tests: tones, constant levels and click
// trains for the beat pulse.
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace TestSupport
{

inline std::shared_ptr<Platform::AudioClip> SineClip(float frequency, int rate, float seconds,
                                                     float amplitude = 0.5f, std::string name = "sine")
{
    const auto frames = static_cast<std::size_t>(seconds * static_cast<float>(rate));
    std::vector<float> data(frames);
    for (std::size_t i = 0; i < frames; ++i)
    {
        data[i] =
            amplitude *
            static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate));
    }
    return std::make_shared<Platform::AudioClip>(std::move(name), 1, rate, std::move(data));
}

inline std::shared_ptr<Platform::AudioClip> LevelClip(float level, int rate, int frames, int channels = 1,
                                                      std::string name = "level")
{
    return std::make_shared<Platform::AudioClip>(
        std::move(name), channels, rate,
        std::vector<float>(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels), level));
}

// Bursts of a tone on bin 30 of a 2048-bin spectrum at 48 kHz (a bin the beat
// pulse samples), every interval seconds from first on: one beat per click.
inline std::shared_ptr<Platform::AudioClip> ClickTrain(float first, float interval, int clicks, float seconds,
                                                       int clickMs = 30)
{
    const int rate = 48000;
    const double tone = 30.0 * rate / 4096.0;
    const int clickFrames = rate * clickMs / 1000;
    std::vector<float> data(static_cast<std::size_t>(seconds * rate), 0.0f);
    for (int n = 0; n < clicks; ++n)
    {
        const auto start = static_cast<std::size_t>((first + interval * static_cast<float>(n)) * rate);
        for (int i = 0; i < clickFrames && start + static_cast<std::size_t>(i) < data.size(); ++i)
        {
            data[start + static_cast<std::size_t>(i)] =
                0.9f * static_cast<float>(std::sin(2.0 * std::numbers::pi * tone * i / rate));
        }
    }
    return std::make_shared<Platform::AudioClip>("clicks", 1, rate, std::move(data));
}

} // namespace TestSupport
