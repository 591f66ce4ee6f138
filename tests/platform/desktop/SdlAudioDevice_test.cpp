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
    // SDL's disk driver writes every frame the callback mixed to a file, and
    // silence of its own while the device has not been unpaused yet: how much
    // of it comes first depends on the machine's load. So a marker clip on
    // the same clock is the reference: the clip must start exactly as many
    // frames after the marker as their start frames differ.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tt_sdl_audio_test_" + std::to_string(getpid()) + ".raw");
    std::filesystem::remove(file);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    // Odd buffer sizes, gaps and starts, so the starts fall inside a
    // callback's block.
    constexpr int kBuffer = 500;
    constexpr std::int64_t kMarkerFrames = 100;
    constexpr std::int64_t kGap = 1237;
    constexpr std::int64_t kClipFrames = 300;
    {
        SdlAudioDevice device({48000, 2, kBuffer, "disk"});
        ASSERT_TRUE(WaitForClock(device, kBuffer)) << "the callback runs";
        const auto marker = std::make_shared<const std::vector<float>>(kMarkerFrames, 0.25f);
        const auto samples = std::make_shared<const std::vector<float>>(kClipFrames, 0.5f);
        // The clock stands still while paused (SDL takes the device's lock to
        // pause), so it cannot pass the start frames before they are sent,
        // however long the main thread is held up; the driver's silence while
        // paused shifts marker and clip alike.
        device.SetPaused(true);
        const std::int64_t markerFrame = device.clockFrames() + 1001;
        const auto send =
            [&device](int voice, const std::shared_ptr<const std::vector<float>>& clip, std::int64_t at)
        {
            VoiceCommand start;
            start.kind = VoiceCommand::Kind::Start;
            start.voice = voice;
            start.samples = clip->data();
            start.frames = static_cast<std::int64_t>(clip->size());
            start.channels = 1;
            start.rate = 48000;
            start.startFrame = at;
            return device.Send(start, clip);
        };
        const int markerVoice = device.AcquireVoice();
        const int voice = device.AcquireVoice();
        ASSERT_NE(send(voice, samples, markerFrame + kGap), 0U);
        ASSERT_NE(send(markerVoice, marker, markerFrame), 0U);
        device.SetPaused(false);
        ASSERT_TRUE(WaitForClock(device, markerFrame + kGap + kClipFrames + 2 * kBuffer));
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
    std::int64_t markerFirst = -1;
    std::int64_t markerLast = -1;
    std::int64_t first = -1;
    std::int64_t last = -1;
    for (std::size_t i = 0; i < output.size(); ++i)
    {
        const auto frame = static_cast<std::int64_t>(i / 2);
        if (output[i] == 0.25f)
        {
            markerFirst = markerFirst < 0 ? frame : markerFirst;
            markerLast = frame;
        }
        else if (output[i] != 0.0f)
        {
            EXPECT_FLOAT_EQ(output[i], 0.5f) << "sample " << i;
            first = first < 0 ? frame : first;
            last = frame;
        }
    }
    ASSERT_GE(markerFirst, 0) << "the marker played";
    EXPECT_EQ(markerLast, markerFirst + kMarkerFrames - 1);
    EXPECT_EQ(first, markerFirst + kGap);
    EXPECT_EQ(last, markerFirst + kGap + kClipFrames - 1);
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
