/*
 * Checks mixing sample by sample, by sending voice commands to a headless device and examining the
 * output it captured. A test acquires a voice, sends a start command with the clip's sample block,
 * advances the device by a chosen number of frames and then measures frequency, length, level or
 * position. Frame clock following is off, so nothing moves between those calls and the results are
 * exact. The last test uses the mixer directly to fill its command queue.
 */
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/audio/Mixer.h"
#include "tests/support/AudioClips.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace Platform;
using TestSupport::LevelClip;
using TestSupport::SineClip;

namespace
{

// Captured output grows over successive Advance calls, so an index into it counts from the
// device's first frame.
HeadlessAudioSettings Manual(int channels = 1)
{
    HeadlessAudioSettings settings;
    settings.followFrameClock = false;
    settings.capture = true;
    settings.channels = channels;
    return settings;
}

// The command holds a bare pointer into the clip's samples. Callers therefore pass SampleData() to
// Send along with it, so that the device keeps the block alive while the voice reads it.
VoiceCommand StartOf(const std::shared_ptr<AudioClip>& clip, int voice, float volume = 1.0f,
                     float pitch = 1.0f)
{
    VoiceCommand command;
    command.kind = VoiceCommand::Kind::Start;
    command.voice = voice;
    command.samples = clip->SampleData()->data();
    command.frames = clip->samples;
    command.channels = clip->channels;
    command.rate = clip->frequency;
    command.volume = volume;
    command.pitch = pitch;
    return command;
}

// Upward zero crossings per second of one channel.
double MeasuredFrequency(const std::vector<float>& samples, int rate, std::size_t from, std::size_t to)
{
    int crossings = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    // Starts one past from because each step looks back at the previous sample.
    for (std::size_t i = from + 1; i < to; ++i)
    {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
        {
            if (crossings == 0)
            {
                first = i;
            }
            last = i;
            ++crossings;
        }
    }
    return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

// Counts non-zero values, which equals frames just for one channel and a clip of constant level; a
// sine may pass through zero while it sounds.
std::size_t SoundingFrames(const std::vector<float>& samples)
{
    std::size_t count = 0;
    for (float value : samples)
    {
        count += value != 0.0f ? 1 : 0;
    }
    return count;
}

} // namespace

TEST(Mixer, ClipAtAnotherRateKeepsItsFrequency)
{
    struct Case
    {
        int clipRate;
        float tone;
    };
    for (const Case& c : {Case{44100, 440.0f}, Case{22050, 1000.0f}, Case{96000, 250.0f}})
    {
        SCOPED_TRACE(c.clipRate);
        HeadlessAudioDevice device(Manual());
        const auto clip = SineClip(c.tone, c.clipRate, 1.0f);
        const int voice = device.AcquireVoice();
        device.Send(StartOf(clip, voice), clip->SampleData());
        device.Advance(48000);
        // The first and last 1000 frames are left out, so the clip's edges do not affect the
        // measurement.
        const double measured = MeasuredFrequency(device.output(), 48000, 1000, 47000);
        EXPECT_NEAR(measured, c.tone, c.tone * 0.002);
    }
}

TEST(Mixer, PitchResamplesLengthAndResampledRatesCompose)
{
    struct Case
    {
        int clipRate;
        float pitch;
        std::size_t expectedFrames;
    };
    // 4800 clip frames: pitch 2 halves the time, a 24 kHz clip lasts twice
    // as long at 48 kHz, and the two combine.
    for (const Case& c : {Case{48000, 1.0f, 4800}, Case{48000, 2.0f, 2400}, Case{48000, 0.5f, 9600},
                          Case{24000, 1.0f, 9600}, Case{24000, 2.0f, 4800}})
    {
        SCOPED_TRACE(c.pitch);
        HeadlessAudioDevice device(Manual());
        const auto clip = LevelClip(0.5f, c.clipRate, 4800);
        const int voice = device.AcquireVoice();
        device.Send(StartOf(clip, voice, 1.0f, c.pitch), clip->SampleData());
        // Longer than the longest case, 9600 frames, so the voice must have ended and gone idle.
        device.Advance(20000);
        // Linear interpolation fades out over the last frame's span.
        EXPECT_NEAR(static_cast<double>(SoundingFrames(device.output())),
                    static_cast<double>(c.expectedFrames), 2.0 / c.pitch);
        EXPECT_EQ(device.Status(voice).state, VoiceState::Idle);
    }
}

TEST(Mixer, VolumesScaleAndVoicesSum)
{
    struct Case
    {
        float levelA;
        float volumeA;
        float levelB;
        float volumeB;
    };
    // The second case gives 0.5 * 0.5 + 0.5 * 0.25 = 0.375. The third cancels to zero, and the
    // fourth mutes one voice without touching the other.
    for (const Case& c : {Case{0.25f, 1.0f, 0.5f, 1.0f}, Case{0.5f, 0.5f, 0.5f, 0.25f},
                          Case{0.8f, 1.0f, -0.8f, 1.0f}, Case{0.4f, 0.0f, 0.3f, 1.0f}})
    {
        HeadlessAudioDevice device(Manual(2));
        const auto a = LevelClip(c.levelA, 48000, 1000);
        // One clip is mono and the other stereo on a stereo device, so the mono voice has to reach
        // both channels at full level.
        const auto b = LevelClip(c.levelB, 48000, 1000, 2);
        device.Send(StartOf(a, device.AcquireVoice(), c.volumeA), a->SampleData());
        device.Send(StartOf(b, device.AcquireVoice(), c.volumeB), b->SampleData());
        device.Advance(100);
        const float expected = c.levelA * c.volumeA + c.levelB * c.volumeB;
        // 100 frames of two interleaved channels make 200 values.
        for (std::size_t i = 0; i < 200; ++i)
        {
            ASSERT_FLOAT_EQ(device.output()[i], expected) << "value " << i;
        }
    }
}

TEST(Mixer, ScheduledStartLandsOnItsExactFrame)
{
    // Frames on, before and after the headless device's 512-frame blocks.
    for (std::int64_t startFrame : {0LL, 1LL, 511LL, 512LL, 513LL, 1000LL, 4095LL})
    {
        SCOPED_TRACE(startFrame);
        HeadlessAudioDevice device(Manual());
        const auto clip = LevelClip(1.0f, 48000, 100);
        VoiceCommand start = StartOf(clip, device.AcquireVoice());
        start.startFrame = startFrame;
        device.Send(start, clip->SampleData());
        // The latest start, 4095, plus 100 clip frames ends at 4195, so each case plays out in
        // full.
        device.Advance(5000);
        const auto& out = device.output();
        std::size_t first = 0;
        // The clip's level is 1, so the first non-zero value marks the start frame.
        while (first < out.size() && out[first] == 0.0f)
        {
            ++first;
        }
        EXPECT_EQ(static_cast<std::int64_t>(first), startFrame);
        EXPECT_EQ(SoundingFrames(out), 100u);
    }
}

TEST(Mixer, PauseHoldsThePositionAndLoopWraps)
{
    HeadlessAudioDevice device(Manual());
    const auto clip = LevelClip(0.5f, 48000, 1000);
    const int voice = device.AcquireVoice();
    VoiceCommand start = StartOf(clip, voice);
    start.loop = true;
    device.Send(start, clip->SampleData());
    device.Advance(600);
    EXPECT_DOUBLE_EQ(device.Status(voice).position, 600.0);

    VoiceCommand pause;
    pause.kind = VoiceCommand::Kind::Pause;
    pause.voice = voice;
    device.Send(pause);
    // The 300 frames pass for the device but not for the paused voice.
    device.Advance(300);
    EXPECT_EQ(device.Status(voice).state, VoiceState::Paused);
    EXPECT_DOUBLE_EQ(device.Status(voice).position, 600.0);

    VoiceCommand resume;
    resume.kind = VoiceCommand::Kind::Resume;
    resume.voice = voice;
    device.Send(resume);
    // 600 + 700 = 1300, which wraps in the 1000-frame clip to 300.
    device.Advance(700);
    EXPECT_EQ(device.Status(voice).state, VoiceState::Playing);
    EXPECT_NEAR(device.Status(voice).position, 300.0, 1e-9);
}

TEST(Mixer, SampleDataOutlivesAnUnloadWhileAVoicePlaysIt)
{
    HeadlessAudioDevice device(Manual());
    const auto clip = LevelClip(0.5f, 48000, 2000);
    const int voice = device.AcquireVoice();
    device.Send(StartOf(clip, voice), clip->SampleData());
    device.Advance(500);
    clip->UnloadAudioData();
    EXPECT_FALSE(clip->IsLoaded());
    // The clip has dropped its data, so this one block is held by the device for the voice.
    EXPECT_EQ(device.heldBlocks(), 1u);
    // The voice goes on reading its block (the sanitised build would catch a
    // read of freed memory) and lets go once it ends.
    device.Advance(2000);
    // Output index 1999 is the clip's last frame: 500 were played before the unload and 1500 after
    // it.
    EXPECT_FLOAT_EQ(device.output()[1999], 0.5f);
    EXPECT_EQ(device.heldBlocks(), 0u);
}

TEST(Mixer, FullCommandRingRefusesUntilMixed)
{
    Mixer mixer(48000, 2);
    VoiceCommand command;
    command.kind = VoiceCommand::Kind::Volume;
    for (int i = 0; i < Mixer::CommandCapacity; ++i)
    {
        ASSERT_TRUE(mixer.Push(command));
    }
    // The ring is full, and Push reports that by returning false.
    EXPECT_FALSE(mixer.Push(command));
    std::vector<float> out(64, 1.0f);
    // Mixing takes the queued commands and so makes room again. 64 values in two channels are 32
    // frames.
    mixer.Mix(out);
    EXPECT_TRUE(mixer.Push(command));
    EXPECT_EQ(mixer.framesMixed(), 32);
}
