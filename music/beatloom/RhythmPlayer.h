#pragma once
// RhythmPlayer: plays a clip through an audio source together with its
// analysis, and hands the played time to its RhythmTargets.
//
// The player's time is its own clock of the clip, in seconds:
// - while the source plays it runs on with the unscaled frame time x the
//   source's pitch, and takes the source's position whenever that position
//   moves on (device positions come in blocks, the frame clock fills the
//   gaps); a position a little behind the clock holds the clock still
//   rather than turn it back;
// - a position more than 0.5 s behind (a seek back, a loop) is taken and
//   the player resets: every target's Reset, and no interval that frame;
// - when the clip changes on the source, the time is 0, SongLoaded is
//   raised and the targets reset;
// - when the source stops by itself while the player plays, the time is the
//   clip's length, the last interval is processed and SongEnded is raised.
// Each frame in which the time moved on, every registered target processes
// [prevTime, time) with rhythmData; prevTime then takes the time. Without a
// source or a result nothing is processed.
//
// Play, Pause, UnPause and Stop act on the source; isPlaying is the
// player's own state (true from Play or UnPause until Pause, Stop or the
// end). Stop also puts the time back to 0 and resets the targets.
#include "music/beatloom/RhythmData.h"
#include "music/beatloom/RhythmTarget.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

#include <memory>
#include <vector>

namespace BeatLoom
{

class RhythmPlayer : public Platform::Component
{
public:
    RhythmPlayer() = default;
    RhythmPlayer(const RhythmPlayer&) = delete;

    Platform::Event<> SongLoaded;
    Platform::Event<> SongEnded;

    Platform::Handle<Platform::AudioSource> audioSource;
    // The analysis of the clip the targets read.
    std::shared_ptr<RhythmData> rhythmData;

    // The source's clip; setting it stops the source.
    Platform::AudioClipPtr audioClip() const;
    void SetAudioClip(Platform::AudioClipPtr clip);
    float volume() const;
    void SetVolume(float value);
    float pitch() const;
    void SetPitch(float value);

    float time() const { return timeValue; }
    float prevTime() const { return prevTimeValue; }
    bool isPlaying() const { return playing; }

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // prevTime := time, and every target's Reset.
    void Reset();

    // Targets register themselves (RhythmTarget.h); registering twice keeps one.
    void Register(RhythmTarget& target);
    void Unregister(RhythmTarget& target);

protected:
    void OnFrame() override;
    void RemapReferences(const Platform::ReferenceMap& map) override;

private:
    void ProcessTargets();

    std::vector<Platform::Handle<RhythmTarget>> targets;
    Platform::AudioClipPtr loadedClip;
    float timeValue = 0.0f;
    float prevTimeValue = 0.0f;
    float lastSourceTime = 0.0f;
    bool playing = false;
    // The source has sounded since Play, so its silence means an end.
    bool sounded = false;
};

} // namespace BeatLoom
