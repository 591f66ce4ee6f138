/*
 * Runs the mixer on the calling thread, in blocks, for a given number of frames or for the engine
 * time that has passed. Update turns that time into a frame target and passes the shortfall to
 * Advance, which finishes with the base Update. Adjust rewrites Start commands and records their
 * positions, which Status can report in place of the real ones.
 */
#include "platform/audio/HeadlessAudioDevice.h"

#include "platform/scene/Time.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

HeadlessAudioDevice::HeadlessAudioDevice(HeadlessAudioSettings settings)
    : AudioDevice(settings.sampleRate, settings.channels), config(settings),
      block(static_cast<std::size_t>(BlockFrames * settings.channels), 0.0f),
      lastEngineTime(Time::unscaledTimeSinceStart())
{
}

void HeadlessAudioDevice::Advance(std::int64_t frames)
{
    // Mixing releases nothing itself, so a nested Update (through Send from
    // a callback) must not advance again.
    advancing = true;
    while (frames > 0)
    {
        // The last block may be short: 800 frames mix as 512, then 288.
        const std::int64_t count = std::min(frames, BlockFrames);
        const std::span<float> out(block.data(), static_cast<std::size_t>(count * config.channels));
        mixer.Mix(out);
        if (config.capture)
        {
            captured.insert(captured.end(), out.begin(), out.end());
        }
        frames -= count;
    }
    advancing = false;
    AudioDevice::Update();
}

void HeadlessAudioDevice::Update()
{
    if (config.followFrameClock && !advancing)
    {
        const double now = Time::unscaledTimeSinceStart();
        // A new engine starts its time again from 0; the audio clock goes on.
        const double delta = now >= lastEngineTime ? now - lastEngineTime : now;
        // Moved on even while paused, so resuming does not mix the paused span in one burst.
        lastEngineTime = now;
        if (paused)
        {
            AudioDevice::Update();
            return;
        }
        followedSeconds += delta;
        // Rounding the running total keeps fractions: four steps of 1/144 s at 44100 Hz reach 1225
        // frames, while rounding each 306.25 would give 1224.
        const auto target = static_cast<std::int64_t>(std::llround(followedSeconds * config.sampleRate));
        const std::int64_t behind = target - mixer.framesMixed();
        if (behind > 0)
        {
            Advance(behind);
            return;
        }
    }
    AudioDevice::Update();
}

void HeadlessAudioDevice::SetPaused(bool value)
{
    // The time up to the pause is still played.
    Update();
    paused = value;
}

VoiceStatus HeadlessAudioDevice::Status(int voice)
{
    VoiceStatus status = AudioDevice::Status(voice);
    if (config.positionSticks && status.state != VoiceState::Idle && voice >= 0 && voice < Mixer::MaxVoices)
    {
        status.position = startPositions[static_cast<std::size_t>(voice)];
    }
    return status;
}

void HeadlessAudioDevice::Adjust(VoiceCommand& command)
{
    if (command.kind != VoiceCommand::Kind::Start)
    {
        return;
    }
    startPositions[static_cast<std::size_t>(command.voice)] = command.position;
    if (config.startNever)
    {
        // The mixer keeps such a voice Scheduled, since no block end passes this frame.
        command.startFrame = VoiceCommand::Never;
    }
    else if (config.startDelay > 0.0f)
    {
        // Now is -1, a marker, so the delay must count from the current clock instead.
        const std::int64_t from =
            command.startFrame == VoiceCommand::Now ? mixer.framesMixed() : command.startFrame;
        command.startFrame =
            from + static_cast<std::int64_t>(std::llround(config.startDelay * config.sampleRate));
    }
}

} // namespace Platform
