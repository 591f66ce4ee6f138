#include "foundation/QualityManager.h"
#include "music/SpectrumExtend.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/scene/Time.h"
#include "tests/support/AudioClips.h"
#include "tests/support/EngineFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

using namespace Platform;

namespace
{

using TestSupport::ClickTrain;

class SpectrumExtendTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        Audio::SetDevice(std::make_shared<HeadlessAudioDevice>());
        QualityManager::SetQuality(QualityManager::Quality::Normal);
        rhythm = SpectrumExtend::OnRhythmHandle.Add(
            [this](float value)
            {
                beats.push_back(value);
                beatFrames.push_back(Time::frameCount());
            });
    }
    void TearDown() override
    {
        SpectrumExtend::OnRhythmHandle.Remove(rhythm);
        QualityManager::SetQuality(QualityManager::Quality::Unknown);
        Audio::SetDevice(nullptr);
    }

    SpectrumExtend& Build(std::shared_ptr<AudioClip> clip)
    {
        auto& object = scene().CreateObject("Music");
        source = object.AddComponent<AudioSource>();
        source->SetClip(std::move(clip));
        analyser = object.AddComponent<SpectrumExtend>();
        analyser->audioSource = Handle<AudioSource>(source);
        engine.Load();
        return *analyser;
    }

    AudioSource* source = nullptr;
    SpectrumExtend* analyser = nullptr;
    std::vector<float> beats;
    std::vector<std::int64_t> beatFrames;
    EventId rhythm = 0;
};

} // namespace

TEST_F(SpectrumExtendTest, ClickTrainRaisesOneBeatPerClick)
{
    Build(ClickTrain(0.5f, 0.5f, 8, 4.5f));
    int sceneBeats = 0;
    analyser->OnRhythm().Add([&sceneBeats] { ++sceneBeats; });
    source->Play();
    Frames(4 * 60 + 20);
    ASSERT_EQ(beats.size(), 8u) << testing::PrintToString(beats);
    EXPECT_EQ(sceneBeats, 8);
    for (std::size_t i = 1; i < beatFrames.size(); ++i)
    {
        EXPECT_NEAR(static_cast<double>(beatFrames[i] - beatFrames[i - 1]), 30.0, 1.0);
    }
    for (float value : beats)
    {
        EXPECT_GT(value, 0.75f * 1.5f);
    }
    EXPECT_EQ(analyser->halfValue, 64);
    EXPECT_EQ(analyser->spectrumLeft, 315);
}

TEST_F(SpectrumExtendTest, HoldAndDecayFollowTheRule)
{
    Build(ClickTrain(0.5f, 0.5f, 1, 2.0f, 80));
    // Silence: no beats; the maximum settles on the floor.
    source->Play();
    Frames(20);
    EXPECT_FLOAT_EQ(analyser->lastValue, 0.0f);
    EXPECT_FLOAT_EQ(analyser->maxValue, 1.5f);
    // The long click is heard across two samplings; the first sets the
    // maximum, a new maximum always counting as a beat.
    Frames(25);
    ASSERT_EQ(beats.size(), 2u) << testing::PrintToString(beats);
    EXPECT_GT(beats[0], 1.5f);
    EXPECT_EQ(beatFrames[1] - beatFrames[0], 4);
    // Every frame without a beat, held or not, the maximum falls by
    // 0.05 x 0.05, down to the floor: three frames of the first hold, then
    // each frame after the second beat.
    float previous = analyser->maxValue;
    EXPECT_NEAR(previous, beats[0] - 0.0025f * static_cast<float>(3 + Time::frameCount() - beatFrames[1]),
                1e-5f);
    while (previous > 1.5f)
    {
        Frames(1);
        EXPECT_NEAR(analyser->maxValue, std::max(1.5f, previous - 0.0025f), 1e-6f);
        previous = analyser->maxValue;
    }
    EXPECT_EQ(beats.size(), 2u);
}

TEST_F(SpectrumExtendTest, NoMusicCountsButRaisesOnlyPastTheFirstEighthSecond)
{
    Build(ClickTrain(0.5f, 0.5f, 0, 2.0f));
    // Stopped: the floor counts as a beat, but nothing is raised.
    Frames(30);
    EXPECT_FLOAT_EQ(analyser->lastValue, 1.5f);
    EXPECT_TRUE(beats.empty());
    // A song paused at 0.1 s: detected (the hold runs) but not raised.
    source->SetTime(0.1f);
    source->Play();
    source->Pause();
    analyser->remainingTime = 0.0f;
    analyser->UpdateAnalysis();
    EXPECT_FLOAT_EQ(analyser->remainingTime, analyser->maxInterval);
    EXPECT_TRUE(beats.empty());
    // Paused past 0.125 s: beats are raised with the floor value.
    source->SetTime(0.5f);
    Frames(10);
    ASSERT_FALSE(beats.empty());
    EXPECT_FLOAT_EQ(beats[0], 1.5f);
}

TEST_F(SpectrumExtendTest, LowQualityAndNoneAnalyseNothing)
{
    struct Case
    {
        QualityManager::Quality quality;
        SpectrumExtend::AnalysisIn analysis;
        bool analyses;
    };
    const Case cases[] = {
        {QualityManager::Quality::Low, SpectrumExtend::AnalysisIn::LateUpdate, false},
        {QualityManager::Quality::Normal, SpectrumExtend::AnalysisIn::None, false},
        {QualityManager::Quality::Normal, SpectrumExtend::AnalysisIn::Update, true},
        {QualityManager::Quality::Ultra, SpectrumExtend::AnalysisIn::LateUpdate, true},
    };
    Build(ClickTrain(0.2f, 0.25f, 12, 4.0f));
    source->Play();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.analysis));
        QualityManager::SetQuality(c.quality);
        analyser->analysis = c.analysis;
        analyser->maxValue = 0.25f;
        beats.clear();
        Frames(40);
        EXPECT_EQ(!beats.empty(), c.analyses);
        EXPECT_EQ(analyser->maxValue != 0.25f, c.analyses);
    }
}
