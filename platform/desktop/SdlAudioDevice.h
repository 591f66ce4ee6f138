#pragma once
// SdlAudioDevice: the sound output of the desktop, an SDL2 audio device.
//
// The mixer (Mixer.h) runs inside SDL's audio callback, on SDL's audio
// thread: each callback mixes exactly the frames the device asks for, so
// the audio clock (AudioDevice::clockFrames) counts the frames the device
// has consumed, and a start scheduled on that clock lands on its exact
// sample. The callback takes no lock of ours and allocates nothing; the
// main thread reaches it only through the mixer's ring and atomics. The
// device asks SDL for 32-bit float frames at the settings' rate and
// channels, and SDL converts for the hardware, so the mixer's format never
// changes under it.
//
//   Platform::Audio::SetDevice(std::make_shared<Platform::SdlAudioDevice>());
//
// Main thread only, except the callback. Opening fails with AudioDeviceError
// when the machine has no sound output.
#include "platform/audio/AudioDevice.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Platform
{

class AudioDeviceError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct SdlAudioSettings
{
    int sampleRate = 48000;
    int channels = 2;
    // Frames a callback mixes: the output's latency, at 48 kHz about 11 ms.
    int bufferFrames = 512;
    // SDL's audio driver ("dummy" or "disk" for tests); empty: SDL's choice.
    std::string driver;
};

class SdlAudioDevice : public AudioDevice
{
public:
    explicit SdlAudioDevice(SdlAudioSettings settings = {});
    ~SdlAudioDevice() override;

    // Stops and restarts the output (while the application is paused); the
    // clock stands still meanwhile.
    void SetPaused(bool paused) override;

private:
    static void Callback(void* userdata, std::uint8_t* stream, int length);

    std::uint32_t device = 0;
};

} // namespace Platform
