/*
 * Plays the game's music through one audio source, which the static functions reach through the
 * live manager in instance. Init installs a clip, fading out a different one first, and Play
 * starts it silently; a coroutine then waits until the clip has really advanced, answers the
 * caller and fades the volume in. A negative start time becomes a hold: Play stores it, the
 * coroutine arms it, and the next UnPause spends it by scheduling the clip later. Fades carry a
 * shared id and the source as target, so a new operation can cancel those still running.
 */
#include "music/MusicManager.h"

#include "foundation/DebugMode.h"
#include "platform/audio/AudioResources.h"
#include "platform/core/Log.h"
#include "platform/io/Preferences.h"
#include "platform/scene/Time.h"
#include "platform/tween/Tween.h"

#include <algorithm>

using namespace Platform;

// In seconds of clip time, as it is added to the start position in DoWaitAudioPlay. Being static,
// it keeps its value from one manager to the next.
float MusicManager::latency = 0.0f;
AudioClipPtr MusicManager::audioClip;
// Set in OnCreate and emptied in OnDestroy; a null here is what the static functions test for.
Handle<MusicManager> MusicManager::instance;

namespace
{

constexpr float ReplaceFade = 0.25f;
// Lead given to the audio clock, so that the start time still lies ahead when the source is told
// of it.
constexpr float ScheduleAhead = 0.25f;
// Applies separately to each of the two waits in DoWaitAudioPlay, which starts its count again
// between them.
constexpr double PreRollLimit = 5.0;

// The source of the live manager, with an error when there is none.
AudioSource* SourceOrError(const char* operation)
{
    // A source is found only through a live manager, so callers that get one may use
    // instance.Get() without a test of their own.
    AudioSource* source = MusicManager::AudioSourceReal();
    if (source == nullptr)
    {
        Log::Error(std::string("[MusicManager] ") + operation + " without a music source");
    }
    return source;
}

} // namespace

AudioSource* MusicManager::AudioSourceReal()
{
    MusicManager* manager = instance.Get();
    return manager != nullptr ? manager->audioSourceReal.Get() : nullptr;
}

float MusicManager::MaxVolume()
{
    MusicManager* manager = instance.Get();
    return manager != nullptr ? manager->maxVolume : 1.0f;
}

bool MusicManager::IsPlaying()
{
    AudioSource* source = AudioSourceReal();
    return source != nullptr && source->isPlaying();
}

bool MusicManager::IsOn()
{
    MusicManager* manager = instance.Get();
    UIToggle* toggle = manager != nullptr ? manager->musicToggle.Get() : nullptr;
    // Without a toggle there is nothing to switch the music off, so it counts as on.
    return toggle == nullptr || toggle->isOn();
}

MusicManager* MusicManager::Instance()
{
    return instance.Get();
}

void MusicManager::Init(std::function<void(bool)> actionOnDone, AudioClipPtr clip, bool autoPlay,
                        float fadeTime)
{
    (void)fadeTime;
    AudioSource* source = SourceOrError("Init");
    if (source == nullptr || !clip)
    {
        // A missing source was already logged by SourceOrError; only the missing clip still needs
        // its message.
        if (source != nullptr)
        {
            Log::Error("[MusicManager] Init without a clip");
        }
        if (actionOnDone)
        {
            actionOnDone(false);
        }
        return;
    }
    // Shared by the immediate path and the one that waits for a fade, so the caller is answered
    // only once the clip is in place. With autoPlay the answer is left to Play.
    auto afterInstall = [actionOnDone, autoPlay]
    {
        if (autoPlay)
        {
            Play(actionOnDone, 0.0f, true, 0.5f, 0.0f);
        }
        else if (actionOnDone)
        {
            actionOnDone(true);
        }
    };
    if (!audioClip)
    {
        audioClip = clip;
        source->SetClip(clip);
    }
    else if (audioClip->name != clip->name)
    {
        // The play (or the answer) waits for the install: a Play now would
        // kill the fade whose end installs the clip.
        Handle<AudioSource> installOn(source);
        Stop(
            [installOn, clip, afterInstall]
            {
                if (audioClip)
                {
                    // Frees the old clip's samples before the last use of the variable that names
                    // it is overwritten.
                    audioClip->UnloadAudioData();
                }
                // Recorded even if the source is gone by now, so that a later Init with this clip
                // can hand it to the new source.
                audioClip = clip;
                if (AudioSource* target = installOn.Get())
                {
                    target->SetClip(clip);
                }
                afterInstall();
            },
            false, ReplaceFade);
        // afterInstall has been handed to Stop; going on would run it a second time, before the
        // clip is installed.
        return;
    }
    else if (source->clip() != audioClip)
    {
        // The installed clip outlives a scene; a new scene's source takes it.
        source->SetClip(audioClip);
    }
    afterInstall();
}

void MusicManager::Play(std::function<void(bool)> actionOnDone, float time, bool loop, float fadeTime,
                        float audioSourceRealDelay)
{
    AudioSource* source = SourceOrError("Play");
    if (source == nullptr)
    {
        if (actionOnDone)
        {
            actionOnDone(false);
        }
        return;
    }
    // Ends a fade or a delayed start left from an earlier call, which would otherwise act on the
    // new playback.
    Tweens::Kill(TweenId);
    DropHold();
    // Before 0 the music is silence: pre-roll as from 0 and hold the clip back
    // for the rest when it resumes.
    instance.Get()->preRollHold = std::max(-time, 0.0f);
    // Clears what an earlier, paused hold left over. The new hold stays in preRollHold until the
    // clip has proved to run.
    instance.Get()->holdSeconds = 0.0f;
    // A start of -1.5 has just put 1.5 into preRollHold, and the clip itself begins at 0.
    time = std::max(time, 0.0f);
    if (audioSourceRealDelay > 0.0f)
    {
        // The source may be destroyed during the delay, so the callback keeps a handle and looks
        // it up again.
        Handle<AudioSource> target(source);
        Tweens::DelayedCall(
            audioSourceRealDelay,
            [target, actionOnDone, time, loop, fadeTime]
            {
                AudioSource* delayed = target.Get();
                if (delayed == nullptr)
                {
                    return;
                }
                delayed->SetTime(time);
                delayed->SetLoop(loop);
                delayed->SetPitch(1.0f);
                delayed->SetVolume(0.0f);
                delayed->Play();
                WaitAudioPlay(actionOnDone, time, fadeTime);
            },
            true)
            .SetId(TweenId)
            .SetTarget(*source);
        return;
    }
    // Playback begins at volume 0 so that the pre-roll is not heard; DoWaitAudioPlay raises the
    // volume afterwards.
    source->SetVolume(0.0f);
    source->SetTime(time);
    source->SetLoop(loop);
    source->SetPitch(1.0f);
    source->PlayScheduled(Audio::dspTime() + ScheduleAhead);
    WaitAudioPlay(actionOnDone, time, fadeTime);
}

void MusicManager::Pause()
{
    AudioSource* source = SourceOrError("Pause");
    if (source == nullptr)
    {
        return;
    }
    MusicManager& manager = *instance.Get();
    // heldUntil is the audio clock time at which a held clip starts, and -1 means that none is
    // scheduled.
    if (manager.heldUntil >= 0.0)
    {
        // The rest of the hold waits for the next resume.
        const double now = Audio::dspTime();
        // Paused at 11.2 with a start due at 12.0, this keeps 0.8 seconds for the next resume;
        // once the start has passed it keeps 0.
        manager.holdSeconds = now < manager.heldUntil ? static_cast<float>(manager.heldUntil - now) : 0.0f;
        manager.heldUntil = -1.0;
        // The fade runs on its own clock and would raise the volume during the pause.
        manager.heldFade.Kill();
    }
    source->Pause();
}

void MusicManager::UnPause(float fadeTime)
{
    AudioSource* source = SourceOrError("UnPause");
    if (source == nullptr)
    {
        return;
    }
    if (fadeTime > 0.0f)
    {
        // A fade-in must begin from silence; with no fade time the volume is left as it was.
        source->SetVolume(0.0f);
    }
    MusicManager& manager = *instance.Get();
    // A hold serves the one resume that follows it.
    const float hold = manager.holdSeconds;
    // Cleared even when the source turns out to be playing already, in which case the hold is not
    // spent later.
    manager.holdSeconds = 0.0f;
    if (hold > 0.0f && !source->isPlaying())
    {
        // The clip starts where it was paused, once the hold is over, on
        // the exact frame of the audio clock; its fade-in waits for it.
        source->SetTime(source->time());
        manager.heldUntil = Audio::dspTime() + hold;
        source->PlayScheduled(manager.heldUntil);
        if (IsOn())
        {
            // Delayed by the same hold as the clip and free of the game's time scale, because the
            // audio clock does not follow that scale. The tween is kept so that Pause and DropHold
            // can end it.
            manager.heldFade = FadeVolume(*source, MaxVolume(), fadeTime).SetDelay(hold).SetUnscaled();
        }
        // The scheduled start replaces the resume; calling UnPause as well would not wait for the
        // hold.
        return;
    }
    // With music switched off the source resumes silent, as FadeIn keeps it.
    if (IsOn())
    {
        FadeVolume(*source, MaxVolume(), fadeTime);
    }
    source->UnPause();
}

void MusicManager::Stop(std::function<void()> actionOnDone, bool pitch, float fadeTime)
{
    AudioSource* source = SourceOrError("Stop");
    if (source == nullptr)
    {
        return;
    }
    // A stopped clip has no hold to spend, and a leftover would delay the next resume.
    instance.Get()->holdSeconds = 0.0f;
    auto done = [actionOnDone]
    {
        if (actionOnDone)
        {
            actionOnDone();
        }
    };
    // A clip still held back is silent: it stops at once.
    if (DropHold() || fadeTime <= 0.0f || source->volume() == 0.0f)
    {
        source->Stop();
        done();
        return;
    }
    if (!source->isPlaying())
    {
        done();
        return;
    }
    Handle<AudioSource> target(source);
    FadeVolume(*source, 0.0f, fadeTime)
        .OnUpdate(
            [target, pitch]
            {
                AudioSource* fading = target.Get();
                if (pitch && fading != nullptr)
                {
                    // Lets the pitch sink along with the volume: at volume 0.5 the clip plays at
                    // half speed.
                    fading->SetPitch(fading->volume());
                }
            })
        .OnComplete(
            [target, done]
            {
                if (AudioSource* fading = target.Get())
                {
                    // The fade has left the volume at 0 and perhaps the pitch too, so both are
                    // restored for the next use of the source.
                    fading->SetPitch(1.0f);
                    fading->SetVolume(MaxVolume());
                    fading->Stop();
                }
                // Runs even if the source disappeared during the fade, so Init can still finish
                // its clip change.
                done();
            });
}

void MusicManager::CancelPlay()
{
    AudioSource* source = SourceOrError("CancelPlay");
    if (source == nullptr)
    {
        return;
    }
    // Also removes a start that Play has delayed, since that call carries the same id.
    Tweens::Kill(TweenId);
    DropHold();
    instance.Get()->holdSeconds = 0.0f;
    instance.Get()->preRollHold = 0.0f;
    // Without this the coroutine would keep waiting for a clip that no longer plays and at last
    // answer with a failure.
    instance.Get()->StopRoutine(instance.Get()->WaitAudioPlayCoroutine);
    source->Stop();
}

bool MusicManager::DropHold()
{
    MusicManager* manager = instance.Get();
    // Nothing scheduled means nothing to drop; this also covers a missing manager.
    if (manager == nullptr || manager->heldUntil < 0.0)
    {
        return false;
    }
    // Read before the state is cleared. Once the start time has passed the clip is really playing,
    // so only the bookkeeping goes, the source is left running and the answer is false.
    const bool held = Audio::dspTime() < manager->heldUntil;
    manager->heldUntil = -1.0;
    manager->heldFade.Kill();
    if (held)
    {
        if (AudioSource* source = AudioSourceReal())
        {
            source->Stop();
        }
    }
    return held;
}

void MusicManager::FadeIn(std::function<void()> actionOnDone, float volume, float fadeTime)
{
    AudioSource* source = SourceOrError("FadeIn");
    if (source == nullptr)
    {
        return;
    }
    // Done before the switch is tested, so with the music off a running fade still ends, though no
    // new one begins.
    KillSourceTweens(*source);
    if (!IsOn())
    {
        return;
    }
    FadeVolume(*source, volume, fadeTime)
        .OnComplete(
            [actionOnDone]
            {
                if (actionOnDone)
                {
                    actionOnDone();
                }
            });
}

void MusicManager::FadeOut(std::function<void()> actionOnDone, float fadeTime)
{
    AudioSource* source = SourceOrError("FadeOut");
    if (source == nullptr)
    {
        return;
    }
    KillSourceTweens(*source);
    // Only the volume goes to 0: the source keeps playing. A Stop after this finds it silent and
    // stops it without a fade.
    FadeVolume(*source, 0.0f, fadeTime)
        .OnComplete(
            [actionOnDone]
            {
                if (actionOnDone)
                {
                    actionOnDone();
                }
            });
}

void MusicManager::SetPitch(float pitch, float timeAnim, std::function<void()> onDone,
                            std::function<void(float)> onUpdate)
{
    AudioSource* source = SourceOrError("SetPitch");
    if (source == nullptr)
    {
        return;
    }
    if (timeAnim <= 0.0f)
    {
        source->SetPitch(pitch);
        return;
    }
    // This ends volume fades on the source too, leaving the volume where they had brought it.
    KillSourceTweens(*source);
    Handle<AudioSource> target(source);
    Tweens::To([target] { return target ? target->pitch() : 1.0f; },
               [target](float value)
               {
                   if (AudioSource* tweened = target.Get())
                   {
                       tweened->SetPitch(value);
                   }
               },
               pitch, timeAnim)
        .SetUnscaled()
        .SetId(TweenId)
        .SetTarget(*source)
        .OnUpdate(
            [target, onUpdate]
            {
                if (onUpdate && IsOn() && target)
                {
                    // The callback receives the source's volume, not the pitch being animated, and
                    // only while the music is on.
                    onUpdate(target->volume());
                }
            })
        .OnComplete(
            [onDone]
            {
                if (onDone)
                {
                    onDone();
                }
            });
}

void MusicManager::WaitAudioPlay(std::function<void(bool)> actionOnDone, float time, float fadeTime)
{
    MusicManager* manager = instance.Get();
    if (manager == nullptr)
    {
        Log::Error("[MusicManager] WaitAudioPlay without a manager");
        return;
    }
    // One wait at a time: the earlier coroutine is ended, so it cannot answer or fade in for a
    // start that has been replaced.
    manager->StopRoutine(manager->WaitAudioPlayCoroutine);
    manager->WaitAudioPlayCoroutine =
        manager->StartRoutine(manager->DoWaitAudioPlay(actionOnDone, time, fadeTime));
}

Routine MusicManager::DoWaitAudioPlay(std::function<void(bool)> actionOnDone, float time, float fadeTime)
{
    // Capturing by reference holds across the waits because the parameter lives in the coroutine's
    // own frame.
    auto answer = [&actionOnDone](bool ok)
    {
        if (actionOnDone)
        {
            actionOnDone(ok);
        }
    };
    double waited = 0.0;
    // The start is scheduled slightly ahead or may fail, so the source is asked anew on each
    // frame.
    while (!IsPlaying())
    {
        if (waited > PreRollLimit)
        {
            DebugMode::Log("Play Music failed!", true);
            answer(false);
            co_return;
        }
        co_await NextFrame();
        waited += Time::frameTime();
    }
    waited = 0.0;
    while (true)
    {
        AudioSource* source = AudioSourceReal();
        // isPlaying alone does not show that the clip moves. With a start of 0 and a latency of
        // 0.1, this waits until the position is past 0.1.
        if (source != nullptr && source->time() > time + latency)
        {
            break;
        }
        if (waited > PreRollLimit)
        {
            DebugMode::Log("Play Music -> wait latency failed!", true);
            answer(false);
            co_return;
        }
        co_await NextFrame();
        waited += Time::frameTime();
    }
    // Pre-rolled: the silence before a negative start now waits for the
    // resume.
    holdSeconds = preRollHold;
    preRollHold = 0.0f;
    answer(true);
    // Looked up again, since the caller's function has just run and may have changed the scene.
    AudioSource* source = AudioSourceReal();
    if (source != nullptr && musicToggle && musicToggle->isOn())
    {
        FadeVolume(*source, MaxVolume(), fadeTime);
    }
}

Routine MusicManager::DoPlay(std::string fileName, bool autoPlay, std::function<void(bool)> onDone)
{
    AudioClipPtr clip = AudioResources::Load(fileName);
    if (clip)
    {
        Init(onDone, clip, autoPlay, 0.0f);
    }
    // Nothing is awaited; this statement is what makes the function a coroutine, so that it can
    // return a Routine.
    co_return;
}

void MusicManager::OnCreate()
{
    instance = Handle<MusicManager>(this);
    // A source assigned beforehand is kept; otherwise the one on the same object is used.
    if (!audioSourceReal)
    {
        audioSourceReal = Handle<AudioSource>(GetComponent<AudioSource>());
    }
}

void MusicManager::OnStart()
{
    if (UIToggle* toggle = musicToggle.Get())
    {
        // The listener stays with the toggle: it acts only while a manager lives.
        toggle->OnChangedAction(
            [](bool on)
            {
                if (Instance() == nullptr)
                {
                    return;
                }
                if (on)
                {
                    FadeIn(nullptr, MaxVolume(), 0.125f);
                }
                else
                {
                    FadeOut(nullptr, 0.5f);
                }
            });
    }
    UISlider* slider = latencySlider.Get();
    if (slider == nullptr)
    {
        Log::Warning("[MusicManager] latencySlider NOT FOUND!");
        return;
    }
    // This desktop platform has no measured default: 0 until the player
    // sets one.
    latency = Preferences::GetFloat("latency", 0.0f);
    // Shown before the listener below is attached, so showing the stored value cannot make that
    // listener save it again.
    slider->ShowScaledValue(latency);
    Handle<UISlider> bound(slider);
    slider->OnChangedAction(
        [bound](float)
        {
            if (UISlider* changed = bound.Get())
            {
                // The callback's argument is ignored in favour of the scaled value, the same scale
                // in which the setting is shown and stored.
                latency = changed->ScaledValue();
                Preferences::SetFloat("latency", latency);
                Preferences::Save();
            }
        });
}

void MusicManager::OnDestroy()
{
    // A newer manager may already have taken over, and clearing the handle then would cut it off
    // from the static functions.
    if (instance.Get() == this)
    {
        instance = nullptr;
    }
}

Tween MusicManager::FadeVolume(AudioSource& source, float volume, float fadeTime)
{
    Handle<AudioSource> target(&source);
    // A source that is gone reads as 0 and is not written, so a tween that outlives it does no
    // work. The tween is returned so that callers can add a delay or callbacks.
    return Tweens::To([target] { return target ? target->volume() : 0.0f; },
                      [target](float value)
                      {
                          if (AudioSource* faded = target.Get())
                          {
                              faded->SetVolume(value);
                          }
                      },
                      volume, fadeTime)
        .SetId(TweenId)
        .SetTarget(source);
}

void MusicManager::KillSourceTweens(AudioSource& source)
{
    // The address is taken as that of the Component base, which in C++ may differ from the
    // AudioSource's own, so casting straight to void could give another key.
    Tweens::Kill(static_cast<const void*>(static_cast<Component*>(&source)));
}
