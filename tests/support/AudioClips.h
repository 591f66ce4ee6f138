#pragma once
// Clips made in code for the audio tests: tones and constant levels.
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

} // namespace TestSupport
