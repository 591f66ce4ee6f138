#pragma once
// The benchmarks' song: a chord, a bass line and a click every half second,
// the same in the analysis benchmark and in the file the comparison with
// another onset detector analyses.
#include <cmath>
#include <numbers>

namespace BenchSong
{

constexpr int kRate = 44100;

inline float Song(int i)
{
    const float t = static_cast<float>(i) / static_cast<float>(kRate);
    const float tau = 2.0f * std::numbers::pi_v<float>;
    const float beat = std::fmod(t, 0.5f);
    const float click = beat < 0.01f ? std::exp(-beat * 400.0f) * std::sin(tau * 3000.0f * t) : 0.0f;
    const float bass = 0.3f * std::sin(tau * (t < 90.0f ? 55.0f : 73.4f) * t);
    const float chord =
        0.1f * (std::sin(tau * 440.0f * t) + std::sin(tau * 554.4f * t) + std::sin(tau * 659.3f * t));
    return 0.5f * click + bass + chord;
}

} // namespace BenchSong
