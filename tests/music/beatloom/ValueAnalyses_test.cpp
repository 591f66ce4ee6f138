// The two Value analyses, fed magnitude spectra directly so every frame's
// loudness is known.
#include "music/beatloom/Segmenter.h"
#include "music/beatloom/VolumeSampler.h"
#include "tests/music/beatloom/SynthAudio.h"
#include "tests/support/EngineFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using namespace BeatLoom;

constexpr int kRate = 44100;
constexpr int kFrameSize = 2048;
constexpr int kHop = 1024;
constexpr float kFps = static_cast<float>(kRate) / static_cast<float>(kHop);

// Runs frames frames whose magnitude spectra are flat at level(frame), and
// returns the track.
std::vector<Value> Feed(AnalysisOf<Value>& analysis, int frames, const std::function<float(int)>& level)
{
    analysis.Initialize(kRate, kFrameSize, kHop);
    std::vector<float> samples(kFrameSize, 0.0f);
    std::vector<float> magnitude(kFrameSize / 2, 0.0f);
    for (int i = 0; i < frames; ++i)
    {
        magnitude.assign(magnitude.size(), level(i));
        analysis.Process(samples, magnitude, i);
    }
    analysis.Flush();
    return analysis.typedTrack->features();
}

TEST(Segmenter, OneLoudnessStepGivesOneBoundaryAtTheStep)
{
    constexpr int kStep = 200;
    const float stepTime = static_cast<float>(kStep) / kFps;
    struct Case
    {
        std::string name;
        float before;
        float after;
        int boundaries;
    };
    const std::vector<Case> cases = {
        {"30 dB up", 0.03f, 1.0f, 1},
        {"30 dB down", 1.0f, 0.03f, 1},
        {"from digital silence", 0.0f, 0.5f, 1},
        {"to digital silence", 0.5f, 0.0f, 1},
        {"steady", 0.4f, 0.4f, 0},
        {"3 dB up is no boundary", 0.5f, 0.7f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Segmenter segmenter;
        EXPECT_EQ(segmenter.name(), "Segments");
        const auto found = Feed(segmenter, 400, [&](int i) { return i < kStep ? c.before : c.after; });
        ASSERT_EQ(static_cast<int>(found.size()), c.boundaries);
        if (c.boundaries == 0)
        {
            continue;
        }
        const Value& boundary = found.front();
        // The change spans the step, put back by the smoothing's lag.
        EXPECT_LE(boundary.timestamp, stepTime);
        EXPECT_GE(boundary.timestamp + boundary.length, stepTime);
        EXPECT_GT(boundary.timestamp, stepTime - 0.5f);
        EXPECT_LT(boundary.length, 1.0f);
        EXPECT_EQ(boundary.value > 0.0f, c.after > c.before);
    }
}

TEST(Segmenter, AlternatingLevelsGiveABoundaryPerChange)
{
    Segmenter segmenter;
    // Two seconds quiet, two loud, two quiet: a rise and a fall.
    const int span = static_cast<int>(2.0f * kFps);
    const auto found = Feed(segmenter, 3 * span + 60, [&](int i) { return i / span == 1 ? 1.0f : 0.02f; });
    ASSERT_EQ(found.size(), 2u);
    EXPECT_GT(found[0].value, 30.0f);
    EXPECT_LT(found[1].value, -30.0f);
}

// The same through the analyzer, on audio: a tone that gets 30 dB louder.
class SegmenterAudioTest : public TestSupport::EngineFixture
{
};

TEST_F(SegmenterAudioTest, ToneGettingLouderGivesOneRisingBoundary)
{
    auto& object = scene().CreateObject("Analyzer");
    auto* analyzer = object.AddComponent<RhythmAnalyzer>();
    auto* segmenter = object.AddComponent<Segmenter>();
    auto* volume = object.AddComponent<VolumeSampler>();
    engine.Load();
    const auto quiet = TestSupport::Tone(kRate, 861.328125f, 0.015f);
    const auto loud = TestSupport::Tone(kRate, 861.328125f, 0.5f);
    const auto clip = TestSupport::MakeClip(
        kRate, 2, 6.0f, [&](int i) { return i < 3 * kRate ? quiet(i) : loud(i); }, "step");
    const auto data = analyzer->Analyze(clip, 1);
    TestSupport::RunAnalysis(engine, *analyzer);

    const auto& boundaries = segmenter->typedTrack->features();
    ASSERT_EQ(boundaries.size(), 1u);
    EXPECT_GT(boundaries[0].value, 25.0f);
    EXPECT_LE(boundaries[0].timestamp, 3.0f);
    EXPECT_GE(boundaries[0].timestamp + boundaries[0].length, 3.0f);
    // The loudness track rises across the step and holds on either side.
    const auto& levels = volume->typedTrack->features();
    ASSERT_GT(levels.size(), 10u);
    EXPECT_GT(levels.back().value, 20.0f * levels.front().value);
    ASSERT_EQ(data->tracks.size(), 2u);
    EXPECT_EQ(data->tracks[0]->name, "Segments");
    EXPECT_EQ(data->tracks[1]->name, "Volume");
}

TEST(VolumeSampler, SteadyLevelReadsItselfFromTheSecondSmoothingSpan)
{
    VolumeSampler sampler;
    EXPECT_EQ(sampler.name(), "Volume");
    const auto found = Feed(sampler, 100, [](int) { return 2.5f; });
    // The first value once 8 averages of 4 frames exist (frame 31), then one per 4 frames.
    ASSERT_EQ(found.size(), (100u - 31u) / 4u + 1u);
    for (std::size_t k = 0; k < found.size(); ++k)
    {
        EXPECT_NEAR(found[k].value, 2.5f, 1e-5f);
        const int frame = 31 + 4 * static_cast<int>(k) - 16;
        EXPECT_FLOAT_EQ(found[k].timestamp, static_cast<float>(frame) / kFps);
        EXPECT_EQ(found[k].length, 0.0f);
    }
}

TEST(VolumeSampler, RampValuesSitAtTheMiddleOfTheirSpan)
{
    VolumeSampler sampler;
    // Frame i's loudness is i: a symmetric weighting gives the span's middle
    // frame, half a frame after the timestamp's frame.
    const auto found = Feed(sampler, 200, [](int i) { return static_cast<float>(i); });
    ASSERT_FALSE(found.empty());
    for (const Value& value : found)
    {
        EXPECT_NEAR(value.value, value.timestamp * kFps + 0.5f, 1e-3f);
    }
}

TEST(VolumeSampler, IntervalAndSmoothingSetTheSpacingAndDelay)
{
    VolumeSampler sampler;
    sampler.interval = 2;
    sampler.smoothing = 4;
    const auto found = Feed(sampler, 20, [](int) { return 1.0f; });
    // First at frame 7 (4 averages of 2 frames), stamped 4 frames back.
    ASSERT_EQ(found.size(), 7u);
    EXPECT_FLOAT_EQ(found[0].timestamp, 3.0f / kFps);
    EXPECT_FLOAT_EQ(found[1].timestamp, 5.0f / kFps);
}

} // namespace
