/*
 * Drives audio sources through the engine with a headless device, whose clock moves with the
 * frames the fixture runs. A test sets a clip and a start position, plays, steps some frames and
 * compares the source's state and time with the frames gone by. One frame is 1/60 s, or 800
 * samples at 48000 Hz, and the expected times are derived from that. The device is global to
 * Audio, so it is set before the engine loads and cleared after each test.
 */
#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "tests/support/AudioClips.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace Platform;
using TestSupport::LevelClip;
using TestSupport::SineClip;

namespace
{

class AudioSourceTest : public TestSupport::EngineFixture
{
protected:
    void UseDevice(HeadlessAudioSettings settings = {})
    {
        // The fixture keeps its own reference, so a test can ask the device what it holds while
        // Audio uses it.
        device = std::make_shared<HeadlessAudioDevice>(settings);
        Audio::SetDevice(device);
    }

    // The scene's object owns the source; the reference is good until that object is destroyed.
    AudioSource& MakeSource(std::shared_ptr<AudioClip> clip)
    {
        auto& source = *scene().CreateObject("Source").AddComponent<AudioSource>();
        source.SetClip(std::move(clip));
        return source;
    }

    void SetUp() override
    {
        UseDevice();
        engine.Load();
    }
    void TearDown() override { Audio::SetDevice(nullptr); }

    std::shared_ptr<HeadlessAudioDevice> device;
};

constexpr float Frame = 1.0f / 60.0f;

} // namespace

TEST_F(AudioSourceTest, PlaysFromTheCueOnTheFrameClock)
{
    AudioSource& source = MakeSource(SineClip(440.0f, 44100, 2.0f));
    source.SetTime(0.5f);
    EXPECT_FLOAT_EQ(source.time(), 0.5f);
    source.Play();
    // A start and a read in one frame agree.
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.5f);
    // 30 frames are 0.5 s, which added to the cue at 0.5 gives 1.0. The 10 paused frames add
    // nothing, and the 6 after the resume add 0.1.
    Frames(30);
    EXPECT_NEAR(source.time(), 1.0f, 1e-4f);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    Frames(10);
    EXPECT_NEAR(source.time(), 1.0f, 1e-4f);
    source.UnPause();
    Frames(6);
    EXPECT_NEAR(source.time(), 1.1f, 1e-4f);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
}

TEST_F(AudioSourceTest, PositionIsClampedToTheClip)
{
    AudioSource& source = MakeSource(LevelClip(0.5f, 48000, 48000));
    struct Case
    {
        float asked;
        float expected;
    };
    // The clip is 48000 frames at 48000 Hz, so it lasts 1 s and a request for 3.0 ends at 1.0.
    for (const Case& c : {Case{-0.3f, 0.0f}, Case{0.25f, 0.25f}, Case{3.0f, 1.0f}})
    {
        source.SetTime(c.asked);
        EXPECT_FLOAT_EQ(source.time(), c.expected) << "idle, asked " << c.asked;
    }
    source.SetTime(0.5f);
    source.Play();
    Frames(1);
    // The clamp must hold for a playing voice too: it goes back to 0 and plays on from there,
    // reaching 0.1 after 6 frames.
    source.SetTime(-2.0f);
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
    Frames(6);
    EXPECT_NEAR(source.time(), 0.1f, 1e-4f);
}

TEST_F(AudioSourceTest, ScheduledStartWaitsForTheAudioClock)
{
    AudioSource& source = MakeSource(LevelClip(0.5f, 48000, 96000));
    Frames(3);
    // Three frames put the clock at 0.05 s, so the start is due at 0.30 s, which is frame 18.
    source.PlayScheduled(Audio::dspTime() + 0.25);
    EXPECT_FALSE(source.isPlaying());
    // The start frame is the clock at the end of frame 18: the voice has
    // played nothing until the frame after.
    Frames(15);
    EXPECT_FALSE(source.isPlaying());
    Frames(1);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), Frame, 1e-6f);
    Frames(3);
    EXPECT_NEAR(source.time(), 4 * Frame, 1e-4f);
}

TEST_F(AudioSourceTest, ClipWithoutLoopEndsAndOneShotKeepsTheClip)
{
    const auto song = LevelClip(0.5f, 48000, 4800);
    const auto effect = LevelClip(0.5f, 48000, 2400, 1, "effect");
    AudioSource& source = MakeSource(song);
    source.PlayOneShot(effect);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.clip(), song);
    // The effect has 2400 samples, or 3 frames, so it is over by the fourth.
    Frames(4);
    EXPECT_FALSE(source.isPlaying());

    source.SetLoop(true);
    source.Play();
    // The clip lasts 6 frames, so 12 frames are exactly two passes. At that boundary the time
    // reads as the clip's end, 0.1, not as 0.
    Frames(12);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.1f, 1e-3f);
    source.SetLoop(false);
    // With looping off, 6 frames are enough for the clip to run out, and an ended source reads
    // time 0.
    Frames(6);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
}

TEST_F(AudioSourceTest, HeadlessDeviceStagesLateNeverAndStuckStarts)
{
    struct Case
    {
        const char* name;
        HeadlessAudioSettings settings;
        int framesToPlaying; // Frames after the one of the call; -1: never
        bool positionMoves;
    };
    HeadlessAudioSettings late;
    late.startDelay = 0.5f;
    HeadlessAudioSettings never;
    never.startNever = true;
    HeadlessAudioSettings stuck;
    stuck.positionSticks = true;
    // The late start waits 0.5 s, or 30 frames, so the source first plays on frame 31. The stuck
    // device reports playing after one frame, but its position stays put.
    for (const Case& c :
         {Case{"late", late, 31, true}, Case{"never", never, -1, false}, Case{"stuck", stuck, 1, false}})
    {
        SCOPED_TRACE(c.name);
        UseDevice(c.settings);
        AudioSource& source = MakeSource(LevelClip(0.5f, 48000, 480000));
        source.SetTime(1.0f);
        source.Play();
        int frames = 0;
        do
        {
            Frames(1);
            // The cap of 120 ends the wait for a start that never comes, and is then the count
            // expected for -1.
            ++frames;
        } while (!source.isPlaying() && frames < 120);
        EXPECT_EQ(frames, c.framesToPlaying < 0 ? 120 : c.framesToPlaying);
        Frames(10);
        // Ten frames move a healthy position from 1.0 to about 1.17, well past 1.01. The 10 s clip
        // cannot end in the meantime.
        EXPECT_EQ(source.time() > 1.01f, c.positionMoves);
    }
}

TEST_F(AudioSourceTest, SpectrumFollowsWhatThePlayingSourcePlays)
{
    // 48000 / 4096 per bin: 1500 Hz falls on bin 128.
    AudioSource& source = MakeSource(SineClip(1500.0f, 48000, 1.0f, 0.8f));
    // Filled with ones, so the zeros read before playback show that the call wrote the bins.
    std::vector<float> bins(2048, 1.0f);
    source.GetSpectrumData(bins, 0, FFTWindow::Blackman);
    EXPECT_EQ(*std::max_element(bins.begin(), bins.end()), 0.0f);

    source.SetVolume(0.5f);
    source.Play();
    // 2048 bins need 4096 samples; 10 frames give 8000, enough to fill the block with tone.
    Frames(10);
    source.GetSpectrumData(bins, 0, FFTWindow::Blackman);
    const auto peak = std::max_element(bins.begin(), bins.end());
    EXPECT_EQ(peak - bins.begin(), 128);
    // The tone's amplitude 0.8 at volume 0.5 is 0.4, and a bin reads half the amplitude.
    EXPECT_NEAR(*peak, 0.2f, 0.01f);

    TestSupport::LogCapture log;
    std::vector<float> odd(100, 1.0f);
    source.GetSpectrumData(odd, 0, FFTWindow::Hann);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "power of two"));
    // A refused size still clears the caller's bins, so old values are not taken for a spectrum.
    EXPECT_EQ(odd[0], 0.0f);
}

TEST_F(AudioSourceTest, DestroyedSourceFreesItsVoiceAndData)
{
    const auto clip = LevelClip(0.5f, 48000, 480000);
    auto& object = scene().CreateObject("Gone");
    AudioSource& source = *object.AddComponent<AudioSource>();
    source.SetClip(clip);
    source.Play();
    Frames(1);
    EXPECT_EQ(device->heldBlocks(), 1u);
    scene().Destroy(object);
    Frames(2);
    // The test still owns the clip here, so the zero shows that the device gave up its own hold on
    // the samples.
    EXPECT_EQ(device->heldBlocks(), 0u);
}
