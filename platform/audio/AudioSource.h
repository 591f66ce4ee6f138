#pragma once
// AudioSource: a scene component that plays one clip at a time on a voice
// of the current audio device (Audio::device(), AudioDevice.h).
//
// - The source's place in the scene is its object's transform; output is not
//   spatialised.
// - Settings (clip, volume, pitch, loop) apply at once, also while playing.
//   Changing the clip stops the source. Volume is clamped to 0..1, pitch to
//   0 and above.
// - time is the playback position in seconds. It comes from the frames the
//   device has consumed; right after a call that moves it (a start, a pause,
//   a seek) it reads what the call asked for until the device catches up, so
//   a start and a read in one frame agree. Setting it clamps to 0..the
//   clip's length (a negative position is 0); set before Play, it is where
//   Play starts.
// - isPlaying is true while the voice sounds: not before a scheduled start
//   has begun, not while paused, not once a clip without loop has ended.
// - Play starts at once (at the device's next block); PlayScheduled starts
//   on the exact frame of a time on the audio clock (Audio::dspTime()).
// - PlayOneShot plays a clip once on the same voice without touching the
//   clip setting, at volume x volumeScale; isPlaying covers it too.
// - Disabling the source stops it; destroying it frees its voice. The
//   clip's sample data stays alive for the voice even when the clip is
//   unloaded meanwhile.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/Spectrum.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <memory>
#include <span>

namespace Platform
{

using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioSource : public Component
{
public:
    AudioSource() = default;
    // A copy takes the settings, not the voice or what it plays.
    AudioSource(const AudioSource& other);

    const AudioClipPtr& clip() const { return clipValue; }
    void SetClip(AudioClipPtr clip);
    float volume() const { return volumeValue; }
    void SetVolume(float volume);
    float pitch() const { return pitchValue; }
    void SetPitch(float pitch);
    bool loop() const { return loopValue; }
    void SetLoop(bool loop);

    float time();
    void SetTime(float seconds);
    bool isPlaying();

    void Play();
    void PlayScheduled(double dspTime);
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);
    void Pause();
    void UnPause();
    void Stop();

    // The magnitude spectrum of what the source plays now (Spectrum.h): the
    // last 2 x bins.size() frames of the channel (clamped to the clip's),
    // scaled by the source's volume. All zeros while nothing plays; a bad
    // bin count logs a warning and gives zeros.
    void GetSpectrumData(std::span<float> bins, int channel, FFTWindow window);

protected:
    void OnDisabled() override;
    void OnDestroy() override;

private:
    VoiceState State();
    double PositionFrames();
    bool EnsureVoice();
    void StartVoice(const AudioClipPtr& clip, std::int64_t startFrame, float seconds, float volumeScale,
                    bool loop);
    void SendState(VoiceCommand command, VoiceState state, double position);
    void SendValue(VoiceCommand::Kind kind, float value);

    AudioClipPtr clipValue;
    float volumeValue = 1.0f;
    float pitchValue = 1.0f;
    bool loopValue = false;
    // Where the next Play starts, seconds.
    float cueSeconds = 0.0f;

    std::shared_ptr<AudioDevice> device;
    int voice = -1;
    // What the voice plays (the clip, or a one-shot's) and at what gain.
    AudioClipPtr playingClip;
    float voiceScale = 1.0f;
    bool oneShot = false;
    // The last command that moved the state, and what it asked for.
    std::uint64_t stateSerial = 0;
    VoiceState askedState = VoiceState::Idle;
    double askedPosition = 0.0;
};

} // namespace Platform
