#pragma once
// MusicManager: the song's player. One music source, one installed clip,
// and the operations the gameplay, the screens, the previews and the ads
// use: install a clip, start it at a position with a pre-roll that absorbs
// the output latency, pause, resume, stop and fade.
//
// Rules a caller relies on:
// - A scene singleton; every operation is static and acts on the live
//   instance. Without one the calls log an error and do nothing (callbacks
//   that take a result get false).
// - Every volume or pitch tween, and the delayed start, carries the tween
//   id "AudioSourceReal" and the music source as target, so each Play kills
//   the fades and delayed starts before it.
// - Installing a clip of another name stops the old one with a 0.25 s fade,
//   unloads its audio data and installs the new clip; only then does the
//   Play of an auto-play (or the callback) follow, so nothing kills the fade
//   whose end installs the clip.
// - Play with a delay starts the source after that many unscaled seconds;
//   without, it schedules the start 0.25 s ahead on the audio clock. Both
//   start silent and then pre-roll: wait (game time) until the source plays
//   (5 s, else "Play Music failed!") and then until its position passes
//   time + latency (5 s from the start, else "Play Music -> wait latency
//   failed!"); on success the callback gets true and, when the music toggle
//   exists and is on, the volume fades up to MaxVolume.
// - A negative start position is silence before the clip: the pre-roll runs
//   as for a start at 0, and the next UnPause holds the clip back for the
//   missing seconds (on the audio clock, to the frame), fading in only once
//   the clip starts. So a run whose clock starts below 0 hears the clip when
//   its clock reaches 0, as far ahead of the clock as a run started at 0.
//   Pausing during that hold keeps what is left of it for the next resume;
//   Stop and a new Play drop it.
// - CancelPlay ends what a Play left pending (the delayed start, the fades,
//   the pre-roll wait, whose callback is then never called, and the hold)
//   and stops the source: a run abandoned while its music pre-rolls leaves
//   nothing to start later.
// - The music toggle silences fades in: FadeIn and UnPause fade only while
//   music is on; FadeOut and Stop always act.
// - latency is read from the preference "latency" (0 when it holds none)
//   once the latency slider exists; without a slider it stays 0.
#include "platform/audio/AudioSource.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/tween/Tween.h"
#include "ui/UISlider.h"
#include "ui/UIToggle.h"

#include <functional>
#include <memory>
#include <string>

class MusicManager : public Platform::Component
{
public:
    // The tween id of every fade and delayed start.
    static constexpr const char* TweenId = "AudioSourceReal";

    // Scene data.
    Platform::Handle<Platform::AudioSource> audioSourceReal;
    Platform::Handle<UIToggle> musicToggle;
    Platform::Handle<UISlider> latencySlider;
    float maxVolume = 0.75f;
    float latencyAndroid = 0.125f;
    float latencyIOS = 0.1f;

    // The audio output latency the pre-roll waits for, seconds.
    static float latency;
    // The installed clip.
    static Platform::AudioClipPtr audioClip;

    // The live manager's source; null without a manager.
    static Platform::AudioSource* AudioSourceReal();
    // maxVolume, or 1 without a manager.
    static float MaxVolume();
    static bool IsPlaying();
    // The music toggle's state; true without a toggle.
    static bool IsOn();
    static MusicManager* Instance();

    static void Init(std::function<void(bool)> actionOnDone, Platform::AudioClipPtr clip, bool autoPlay,
                     float fadeTime);
    static void Play(std::function<void(bool)> actionOnDone, float time, bool loop, float fadeTime,
                     float audioSourceRealDelay);
    static void Pause();
    static void UnPause(float fadeTime);
    static void Stop(std::function<void()> actionOnDone, bool pitch, float fadeTime);
    static void CancelPlay();
    static void FadeIn(std::function<void()> actionOnDone, float volume, float fadeTime);
    static void FadeOut(std::function<void()> actionOnDone, float fadeTime);
    static void SetPitch(float pitch, float timeAnim, std::function<void()> onDone,
                         std::function<void(float)> onUpdate);
    static void WaitAudioPlay(std::function<void(bool)> actionOnDone, float time, float fadeTime);
    // Loads a clip from the built-in resources and installs it (Init).
    Platform::Routine DoPlay(std::string fileName, bool autoPlay, std::function<void(bool)> onDone);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    Platform::Routine DoWaitAudioPlay(std::function<void(bool)> actionOnDone, float time, float fadeTime);
    static Platform::Tween FadeVolume(Platform::AudioSource& source, float volume, float fadeTime);
    static void KillSourceTweens(Platform::AudioSource& source);

    // Drops the hold of a negative start; true when the clip was still held.
    static bool DropHold();

    Platform::RoutineHandle WaitAudioPlayCoroutine;
    // Seconds of silence before a negative start, until its pre-roll is
    // over; then the seconds the clip waits after the next UnPause.
    float preRollHold = 0.0f;
    float holdSeconds = 0.0f;
    // While a resumed clip is held: the audio clock's time of its start, and
    // the fade-in that waits for it.
    double heldUntil = -1.0;
    Platform::Tween heldFade;

    static Platform::Handle<MusicManager> instance;
};
