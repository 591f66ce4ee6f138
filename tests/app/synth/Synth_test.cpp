/*
 * Renders short tracks in memory and checks the samples themselves: pitch by counting zero
 * crossings, loudness by the highest absolute value, repeatability by comparing two renders from
 * equally built renderers. The sound effect recipes are checked for unique names and non-empty
 * tracks, without being rendered.
 */
#include "app/synth/SoundEffects.h"
#include "app/synth/Synth.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace
{

// Measures from the first rise through zero to the last, so part periods at the window's ends do
// not distort the result. With 101 rises spanning 10000 samples at 44100, it gives 100 * 44100 /
// 10000 = 441. The window must hold at least two rises.
double UpwardCrossingsPerSecond(const std::vector<float>& samples, int rate, std::size_t from, std::size_t to)
{
    int crossings = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    for (std::size_t i = from + 1; i < to; ++i)
    {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
        {
            first = crossings == 0 ? i : first;
            last = i;
            ++crossings;
        }
    }
    return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

} // namespace

TEST(Synth, NotesSoundAtTheirPitchForTheirLength)
{
    struct Case
    {
        Synth::Wave wave;
        float pitch;
        double hertz;
    };
    for (const Case& c : {Case{Synth::Wave::Sine, 69.0f, 440.0}, Case{Synth::Wave::Square, 57.0f, 220.0},
                          Case{Synth::Wave::Triangle, 81.0f, 880.0}, Case{Synth::Wave::Saw, 60.0f, 261.6256}})
    {
        SCOPED_TRACE(c.pitch);
        Synth::Instrument instrument;
        instrument.wave = c.wave;
        instrument.envelope = {0.01f, 0.0f, 1.0f, 0.1f};
        const Synth::Track track{instrument, {{0.25f, 0.5f, c.pitch, 1.0f}}};
        Synth::Renderer renderer(44100, 7);
        const auto samples = renderer.Render(std::span(&track, 1));
        // Start, duration and release: 0.85 s.
        EXPECT_EQ(samples.size(),
                  static_cast<std::size_t>(0.25f * 44100) + static_cast<std::size_t>(0.6f * 44100));
        // The note starts at sample 0.25 * 44100 = 11025, so sample 1000 is still silent. The
        // window from 12000 to 30000 lies inside the held part, which ends at 33075.
        EXPECT_EQ(samples[1000], 0.0f);
        EXPECT_NEAR(UpwardCrossingsPerSecond(samples, 44100, 12000, 30000), c.hertz, c.hertz * 0.003);
        // The release has run out by the last sample.
        EXPECT_NEAR(samples.back(), 0.0f, 1e-3f);
    }
}

TEST(Synth, RenderingRepeatsAndLoudMixesAreScaledDown)
{
    Synth::Instrument noise;
    noise.wave = Synth::Wave::Noise;
    noise.gain = 1.0f;
    std::vector<Synth::Track> tracks(3, Synth::Track{noise, {{0.0f, 0.2f, 60.0f, 1.0f}}});
    const auto first = Synth::Renderer(44100, 3).Render(tracks);
    const auto second = Synth::Renderer(44100, 3).Render(tracks);
    EXPECT_EQ(first, second);
    float peak = 0.0f;
    for (float value : first)
    {
        peak = std::max(peak, std::abs(value));
    }
    // Three full-gain noise tracks add up to more than the output range, so the mix is scaled
    // until its peak is 0.95.
    EXPECT_NEAR(peak, 0.95f, 1e-4f);
}

TEST(SoundEffects, NamesAreUniqueAndEveryRecipeSounds)
{
    std::set<std::string> names;
    for (const auto& sound : Synth::SoundEffects())
    {
        EXPECT_TRUE(names.insert(sound.name).second) << sound.name;
        EXPECT_FALSE(sound.tracks.empty()) << sound.name;
    }
    EXPECT_EQ(names.size(), 23u);
}
