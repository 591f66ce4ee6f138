#include "platform/desktop/SdlAudioDevice.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Platform;

namespace
{

// Waits, on the real clock, until the device's clock has passed a frame. The
// bound only keeps a dead device from hanging the test: under load the
// dummy driver's thread may run late, and no test checks how late.
bool WaitForClock(AudioDevice& device, std::int64_t frame)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (device.clockFrames() < frame)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace

TEST(SdlAudioDeviceOutput, ScheduledClipStartsOnItsSampleInTheCallbacksOutput)
{
    // SDL's disk driver writes every frame the callback mixed to a file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tt_sdl_audio_test_" + std::to_string(getpid()) + ".raw");
    std::filesystem::remove(file);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    // Odd buffer sizes, so the start falls inside a callback's block.
    constexpr int kBuffer = 500;
    std::int64_t startFrame = 0;
    constexpr std::int64_t kClipFrames = 300;
    {
        SdlAudioDevice device({48000, 2, kBuffer, "disk"});
        ASSERT_TRUE(WaitForClock(device, kBuffer)) << "the callback runs";
        const int voice = device.AcquireVoice();
        auto samples = std::make_shared<const std::vector<float>>(kClipFrames, 0.5f);
        // Half a second ahead (and an odd frame): the callback mixes on the
        // real clock, and on a busy machine the main thread can stall for
        // longer than a tenth of a second between reading the clock and
        // sending, which would let the clock pass the start first.
        startFrame = device.clockFrames() + 24001;
        VoiceCommand start;
        start.kind = VoiceCommand::Kind::Start;
        start.voice = voice;
        start.samples = samples->data();
        start.frames = kClipFrames;
        start.channels = 1;
        start.rate = 48000;
        start.startFrame = startFrame;
        ASSERT_NE(device.Send(start, samples), 0U);
        ASSERT_TRUE(WaitForClock(device, startFrame + kClipFrames + 2 * kBuffer));
        EXPECT_EQ(device.Status(voice).state, VoiceState::Idle) << "the clip played to its end";
    }
    unsetenv("SDL_DISKAUDIOFILE");

    std::ifstream in(file, std::ios::binary);
    std::vector<float> output;
    float sample = 0.0f;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
    {
        output.push_back(sample);
    }
    std::filesystem::remove(file);
    ASSERT_GE(output.size(), static_cast<std::size_t>((startFrame + kClipFrames) * 2));
    std::int64_t first = -1;
    std::int64_t last = -1;
    for (std::size_t i = 0; i < output.size(); ++i)
    {
        if (output[i] != 0.0f)
        {
            EXPECT_FLOAT_EQ(output[i], 0.5f) << "sample " << i;
            first = first < 0 ? static_cast<std::int64_t>(i / 2) : first;
            last = static_cast<std::int64_t>(i / 2);
        }
    }
    EXPECT_EQ(first, startFrame);
    EXPECT_EQ(last, startFrame + kClipFrames - 1);
}

TEST(SdlAudioDeviceOutput, ClockStandsStillWhilePaused)
{
    SdlAudioDevice device({48000, 2, 256, "dummy"});
    ASSERT_TRUE(WaitForClock(device, 256));
    // SDL takes the device's lock to pause, so no callback runs after this.
    device.SetPaused(true);
    const std::int64_t paused = device.clockFrames();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(device.clockFrames(), paused);
    device.SetPaused(false);
    EXPECT_TRUE(WaitForClock(device, paused + 256));
}
