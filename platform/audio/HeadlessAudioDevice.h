#pragma once
// HeadlessAudioDevice: a deterministic output for tests and tools.
//
// Nothing is played; the mixer runs on the main thread whenever the device
// is used. Its clock either follows the running engine's unscaled time (by
// default: at 1/60 s frames and 48 kHz each frame consumes 800 frames) or
// moves only when the test calls Advance. Paused (the application in the
// background), it lets the engine's time go by without following it.
//
// Settings let tests stage what real devices do at their worst: every start
// late by some seconds, starts that never come, or positions that stick at
// the point a voice started from.
#include "platform/audio/AudioDevice.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Platform
{

struct HeadlessAudioSettings
{
    int sampleRate = 48000;
    int channels = 2;
    // Follow the engine's frame clock; when false only Advance moves it.
    bool followFrameClock = true;
    // Every start begins this many seconds after it was asked for.
    float startDelay = 0.0f;
    // Starts are taken but never begin.
    bool startNever = false;
    // A started voice reports the position it started from for ever.
    bool positionSticks = false;
    // Keep every mixed frame for the test to read (output()).
    bool capture = false;
};

class HeadlessAudioDevice : public AudioDevice
{
public:
    explicit HeadlessAudioDevice(HeadlessAudioSettings settings = {});

    const HeadlessAudioSettings& settings() const { return config; }

    // Mixes frames more frames (the whole clock step, in blocks).
    void Advance(std::int64_t frames);

    // Everything mixed so far, interleaved, when capture is on.
    const std::vector<float>& output() const { return captured; }

    void Update() override;
    VoiceStatus Status(int voice) override;
    // While paused, the engine's time goes by without the clock following.
    void SetPaused(bool paused) override;

protected:
    void Adjust(VoiceCommand& command) override;

private:
    static constexpr std::int64_t BlockFrames = 512;

    HeadlessAudioSettings config;
    std::vector<float> block;
    std::vector<float> captured;
    // The engine time already turned into frames.
    double followedSeconds = 0.0;
    double lastEngineTime = 0.0;
    bool advancing = false;
    bool paused = false;
    std::array<double, Mixer::MaxVoices> startPositions{};
};

} // namespace Platform
