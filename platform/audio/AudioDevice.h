#pragma once
// AudioDevice: the sound output and the main thread's side of the mixer.
//
// Every backend owns one Mixer (Mixer.h) and runs its Mix wherever the
// output wants samples:
// - HeadlessAudioDevice (tests and tools) mixes on the main thread, on a
//   virtual clock driven by the frame loop or by the test.
// - A desktop device runs Mix inside the audio thread's callback. Nothing
//   here makes that thread wait: commands go through the mixer's lock-free
//   ring, statuses come back through its atomics, and the sample blocks that
//   voices read are kept alive here, on the main thread, until the mixer
//   reports it has let go of them.
//
// The clock (dspTime) counts the frames the output has consumed, so it and
// every voice position follow what was really played.
//
// Main thread only, except the backend's own calls of mixer().Mix.
#include "platform/audio/Mixer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform
{

class AudioDevice
{
public:
    AudioDevice(int sampleRate, int channels);
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    virtual ~AudioDevice() = default;

    int sampleRate() const { return mixer.sampleRate(); }
    int channels() const { return mixer.channels(); }

    // Brings the main thread's view up to date: a headless device catches
    // its clock up; every device releases the sample blocks that no voice
    // reads any more. The calls below run it first.
    virtual void Update();

    // The audio clock in frames and in seconds.
    std::int64_t clockFrames();
    double dspTime();

    // A free voice, or -1 (with a warning) when all are taken.
    int AcquireVoice();
    // Stops the voice and frees it for reuse.
    void ReleaseVoice(int voice);

    // Hands a command to the mixer and returns its serial (0 when the ring
    // was full and the command was dropped, with an error logged). A Start
    // passes the block its samples point into; it is kept until the voice
    // has moved past that Start.
    std::uint64_t Send(VoiceCommand command, std::shared_ptr<const std::vector<float>> samples = {});

    // What the mixer last published for the voice.
    virtual VoiceStatus Status(int voice);

    // Sample blocks still held for voices (tests check the release).
    std::size_t heldBlocks();

    // Stops and restarts the output while the application is in the
    // background; the clock stands still meanwhile. A device that follows
    // no clock of its own has nothing to stop.
    virtual void SetPaused(bool paused) { (void)paused; }

protected:
    // Lets a backend adjust a command before it reaches the mixer.
    virtual void Adjust(VoiceCommand& command) { (void)command; }

    Mixer mixer;

private:
    struct Held
    {
        int voice = 0;
        std::uint64_t serial = 0;
        std::shared_ptr<const std::vector<float>> samples;
    };

    void ReleaseFinished();

    std::vector<Held> held;
    std::vector<bool> taken;
    std::uint64_t lastSerial = 0;
};

// The output the audio sources use: chosen once at start-up (SetDevice);
// without a choice, a HeadlessAudioDevice following the frame clock is made
// on first use.
class Audio
{
public:
    static AudioDevice& device();
    static std::shared_ptr<AudioDevice> sharedDevice();
    // Sources already playing keep the device they started on.
    static void SetDevice(std::shared_ptr<AudioDevice> device);
    // The clock of the current device, seconds; starts are scheduled on it.
    static double dspTime();
    // Pauses or resumes the chosen device (AudioDevice::SetPaused); without
    // a choice there is nothing to pause, and none is made.
    static void SetPaused(bool paused);
};

} // namespace Platform
