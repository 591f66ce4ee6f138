/*
 * Numbers commands from the main thread, queues them for the mixer and keeps each started sample
 * block alive until the mixer has moved on. Sending, status and clock calls run Update first, so
 * finished blocks are let go along the way. The rest holds one process-wide current device, which
 * audio sources share.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace Platform
{

AudioDevice::AudioDevice(int sampleRate, int channels)
    : mixer(sampleRate, channels), taken(static_cast<std::size_t>(Mixer::MaxVoices), false)
{
}

void AudioDevice::Update()
{
    ReleaseFinished();
}

std::int64_t AudioDevice::clockFrames()
{
    Update();
    return mixer.framesMixed();
}

double AudioDevice::dspTime()
{
    return static_cast<double>(clockFrames()) / static_cast<double>(sampleRate());
}

int AudioDevice::AcquireVoice()
{
    const auto free = std::find(taken.begin(), taken.end(), false);
    if (free == taken.end())
    {
        Log::Warning("Audio: every voice is taken");
        return -1;
    }
    *free = true;
    return static_cast<int>(free - taken.begin());
}

void AudioDevice::ReleaseVoice(int voice)
{
    if (voice < 0 || voice >= Mixer::MaxVoices || !taken[static_cast<std::size_t>(voice)])
    {
        return;
    }
    // Queued before the flag clears, so this Stop comes ahead of the next owner's Start.
    VoiceCommand stop;
    stop.kind = VoiceCommand::Kind::Stop;
    stop.voice = voice;
    Send(stop);
    taken[static_cast<std::size_t>(voice)] = false;
}

std::uint64_t AudioDevice::Send(VoiceCommand command, std::shared_ptr<const std::vector<float>> samples)
{
    Update();
    command.serial = ++lastSerial;
    Adjust(command);
    if (!mixer.Push(command))
    {
        Log::Error("Audio: the command queue is full; a command was dropped");
        return 0;
    }
    if (command.kind == VoiceCommand::Kind::Start && samples)
    {
        held.push_back({command.voice, command.serial, std::move(samples)});
    }
    return command.serial;
}

VoiceStatus AudioDevice::Status(int voice)
{
    Update();
    return mixer.Status(voice);
}

std::size_t AudioDevice::heldBlocks()
{
    Update();
    return held.size();
}

// A block goes once its Start was handled and the voice reads another block or none. For a Start
// numbered 5, serial 4 keeps it, serial 5 with dataSerial 5 keeps it, and serial 7 with dataSerial
// 7 frees it. Without the first test, a Start still queued would lose its samples.
void AudioDevice::ReleaseFinished()
{
    std::erase_if(held,
                  [this](const Held& entry)
                  {
                      // Asks the mixer directly: this class's Status runs Update, which would call
                      // back here without end.
                      const VoiceStatus status = mixer.Status(entry.voice);
                      return status.serial >= entry.serial && status.dataSerial != entry.serial;
                  });
}

namespace
{

std::shared_ptr<AudioDevice>& CurrentDevice()
{
    static std::shared_ptr<AudioDevice> device;
    return device;
}

} // namespace

AudioDevice& Audio::device()
{
    return *sharedDevice();
}

std::shared_ptr<AudioDevice> Audio::sharedDevice()
{
    auto& device = CurrentDevice();
    if (!device)
    {
        device = std::make_shared<HeadlessAudioDevice>();
    }
    return device;
}

void Audio::SetDevice(std::shared_ptr<AudioDevice> device)
{
    CurrentDevice() = std::move(device);
}

void Audio::SetPaused(bool paused)
{
    if (const std::shared_ptr<AudioDevice>& device = CurrentDevice())
    {
        device->SetPaused(paused);
    }
}

double Audio::dspTime()
{
    return device().dspTime();
}

} // namespace Platform
