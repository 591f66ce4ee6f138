/*
 * Plays clips through one mixer voice, taken from the current device on first need and kept until
 * the source is destroyed. Playback calls turn into commands for that voice, and the source
 * remembers the state and position it asked for. Until the mixer's status has caught up with the
 * last such command, queries answer from that memory; afterwards they answer from the mixer.
 */
#include "platform/audio/AudioSource.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Platform
{

// The voice, its device and the playing clip stay out of the copy, since two sources sharing a
// voice would steer and release it for each other.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other), clipValue(other.clipValue), volumeValue(other.volumeValue),
      pitchValue(other.pitchValue), loopValue(other.loopValue), cueSeconds(other.cueSeconds)
{
}

// Setting the same clip again leaves playback and the cue alone; another clip stops the voice and
// resets the cue to 0.
void AudioSource::SetClip(AudioClipPtr clip)
{
    if (clip == clipValue)
    {
        return;
    }
    Stop();
    clipValue = std::move(clip);
}

void AudioSource::SetVolume(float volume)
{
    volumeValue = std::clamp(volume, 0.0f, 1.0f);
    // The scale of the current start stays applied: volume 0.5 during a one-shot scaled by 0.8
    // sends 0.4.
    SendValue(VoiceCommand::Kind::Volume, volumeValue * voiceScale);
}

void AudioSource::SetPitch(float pitch)
{
    pitchValue = std::max(pitch, 0.0f);
    SendValue(VoiceCommand::Kind::Pitch, pitchValue);
}

void AudioSource::SetLoop(bool loop)
{
    loopValue = loop;
    // A sounding one-shot is left unlooped; the setting then waits for the next Play.
    if (voice >= 0 && !oneShot)
    {
        VoiceCommand command;
        command.kind = VoiceCommand::Kind::Loop;
        command.voice = voice;
        command.loop = loop;
        device->Send(command);
    }
}

// If a Pause went out as serial 12 and the mixer still reports 11, the answer is already Paused. A
// dropped command has serial 0, so the mixer's own report counts at once.
VoiceState AudioSource::State()
{
    if (voice < 0)
    {
        return VoiceState::Idle;
    }
    const VoiceStatus status = device->Status(voice);
    return status.serial >= stateSerial ? status.state : askedState;
}

// Needs a voice, as the device is used unchecked; callers test the state first, which is Idle
// without one.
double AudioSource::PositionFrames()
{
    const VoiceStatus status = device->Status(voice);
    return status.serial >= stateSerial ? status.position : askedPosition;
}

float AudioSource::time()
{
    if (State() == VoiceState::Idle || !playingClip)
    {
        return cueSeconds;
    }
    return static_cast<float>(PositionFrames() / static_cast<double>(playingClip->frequency));
}

void AudioSource::SetTime(float seconds)
{
    // A continue early in a short song can ask for a negative start.
    const float length = clipValue ? clipValue->length : 0.0f;
    // The cue is kept even when idle, so the next Play starts there.
    cueSeconds = std::clamp(seconds, 0.0f, std::max(length, 0.0f));
    const VoiceState state = State();
    if (state == VoiceState::Idle || !playingClip)
    {
        return;
    }
    VoiceCommand command;
    command.kind = VoiceCommand::Kind::Seek;
    // Positions count frames of the clip, not of the output: 2.5 seconds at 44100 Hz is frame
    // 110250.
    command.position = static_cast<double>(cueSeconds) * playingClip->frequency;
    SendState(command, state, command.position);
}

bool AudioSource::isPlaying()
{
    return State() == VoiceState::Playing;
}

void AudioSource::Play()
{
    StartVoice(clipValue, VoiceCommand::Now, cueSeconds, 1.0f, loopValue);
}

void AudioSource::PlayScheduled(double dspTime)
{
    // The voice comes first because the conversion below needs its device's sample rate.
    if (!EnsureVoice())
    {
        return;
    }
    const auto frame = static_cast<std::int64_t>(std::llround(dspTime * device->sampleRate()));
    // A time already reached starts at once: 2.0 seconds at 48000 Hz is frame 96000, so with the
    // clock at 96500 it becomes Now.
    StartVoice(clipValue, frame <= device->clockFrames() ? VoiceCommand::Now : frame, cueSeconds, 1.0f,
               loopValue);
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale)
{
    StartVoice(clip, VoiceCommand::Now, 0.0f, std::max(volumeScale, 0.0f), false);
    // Set after StartVoice, which clears the flag.
    oneShot = true;
}

void AudioSource::Pause()
{
    const VoiceState state = State();
    if (state != VoiceState::Playing && state != VoiceState::Scheduled)
    {
        return;
    }
    VoiceCommand command;
    command.kind = VoiceCommand::Kind::Pause;
    SendState(command, VoiceState::Paused, PositionFrames());
}

void AudioSource::UnPause()
{
    if (State() != VoiceState::Paused)
    {
        return;
    }
    VoiceCommand command;
    command.kind = VoiceCommand::Kind::Resume;
    SendState(command, VoiceState::Playing, PositionFrames());
}

// The cue returns to 0 even without a voice. The voice itself stays reserved for the next start.
void AudioSource::Stop()
{
    cueSeconds = 0.0f;
    if (voice < 0)
    {
        return;
    }
    VoiceCommand command;
    command.kind = VoiceCommand::Kind::Stop;
    SendState(command, VoiceState::Idle, 0.0);
    playingClip.reset();
}

void AudioSource::GetSpectrumData(std::span<float> bins, int channel, FFTWindow window)
{
    // Cleared first, so each early return below leaves silence in the bins.
    std::fill(bins.begin(), bins.end(), 0.0f);
    if (bins.size() > static_cast<std::size_t>(Spectrum::MaxBins) ||
        !Spectrum::IsValidBinCount(static_cast<int>(bins.size())))
    {
        Log::Warning("AudioSource: the spectrum needs a power of two from 64 to 8192 bins, not " +
                     std::to_string(bins.size()));
        return;
    }
    if (!isPlaying() || !playingClip)
    {
        return;
    }
    const std::shared_ptr<const std::vector<float>> data = playingClip->SampleData();
    if (!data)
    {
        return;
    }
    const int channels = playingClip->channels;
    const int used = std::clamp(channel, 0, channels - 1);
    const auto frames = static_cast<std::int64_t>(playingClip->samples);
    const auto end = static_cast<std::int64_t>(PositionFrames());
    const float gain = volumeValue * voiceScale;
    thread_local std::vector<float> block;
    // The transform takes twice as many samples as it gives bins, ending at the current position.
    // With 512 bins at frame 300 the block begins at frame -724; a looping clip of 10000 frames
    // reads frame 9276 there, a clip without loop reads 0.
    block.resize(bins.size() * 2);
    const auto count = static_cast<std::int64_t>(block.size());
    for (std::int64_t i = 0; i < count; ++i)
    {
        std::int64_t frame = end - count + i;
        if (frame < 0 && loopValue)
        {
            frame += frames;
        }
        block[static_cast<std::size_t>(i)] =
            frame >= 0 && frame < frames ? (*data)[static_cast<std::size_t>(frame * channels + used)] * gain
                                         : 0.0f;
    }
    Spectrum::Magnitudes(block, bins, window);
}

void AudioSource::OnDisabled()
{
    Stop();
}

void AudioSource::OnDestroy()
{
    // Resetting the voice to -1 makes a second call harmless, so a voice since given to another
    // source is not released.
    if (voice >= 0)
    {
        device->ReleaseVoice(voice);
        voice = -1;
    }
    playingClip.reset();
}

// When no voice is free the index stays -1, and the next start tries again.
bool AudioSource::EnsureVoice()
{
    if (voice < 0)
    {
        device = Audio::sharedDevice();
        voice = device->AcquireVoice();
    }
    return voice >= 0;
}

void AudioSource::StartVoice(const AudioClipPtr& clip, std::int64_t startFrame, float seconds,
                             float volumeScale, bool loop)
{
    // The start position arrived by value, so clearing the cue here does not lose it; a later Play
    // begins at 0 unless SetTime is called again.
    cueSeconds = 0.0f;
    if (!clip || !EnsureVoice())
    {
        return;
    }
    std::shared_ptr<const std::vector<float>> data = clip->SampleData();
    if (!data)
    {
        Log::Warning("AudioSource: the audio data of clip " + clip->name + " is unloaded");
        return;
    }
    voiceScale = volumeScale;
    playingClip = clip;
    oneShot = false;
    VoiceCommand command;
    command.kind = VoiceCommand::Kind::Start;
    // Points into the block that Send receives below; moving the shared pointer leaves the samples
    // where they are, and the device keeps them alive.
    command.samples = data->data();
    command.frames = clip->samples;
    command.channels = clip->channels;
    command.rate = clip->frequency;
    command.startFrame = startFrame;
    command.position = static_cast<double>(std::clamp(seconds, 0.0f, clip->length)) * clip->frequency;
    command.volume = volumeValue * voiceScale;
    command.pitch = pitchValue;
    command.loop = loop;
    command.voice = voice;
    stateSerial = device->Send(command, std::move(data));
    askedState = startFrame == VoiceCommand::Now ? VoiceState::Playing : VoiceState::Scheduled;
    askedPosition = command.position;
}

void AudioSource::SendState(VoiceCommand command, VoiceState state, double position)
{
    command.voice = voice;
    stateSerial = device->Send(command);
    askedState = state;
    askedPosition = position;
}

void AudioSource::SendValue(VoiceCommand::Kind kind, float value)
{
    if (voice < 0)
    {
        return;
    }
    VoiceCommand command;
    command.kind = kind;
    command.voice = voice;
    // Both fields get the value, and the kind tells which one is meant. The state serial stays as
    // it was, since a volume or pitch change alters neither state nor asked position.
    command.volume = value;
    command.pitch = value;
    device->Send(command);
}

} // namespace Platform
