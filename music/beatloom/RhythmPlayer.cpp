/*
 * Keeps a clock of the clip in step with an audio source and hands the played stretches to the
 * registered targets. OnFrame settles a clip change first, then the end of the clip, and only then
 * moves timeValue. ProcessTargets hands out the stretch since prevTimeValue and closes it, so
 * stretches join without gap or overlap until a Reset. Targets enter and leave the list as they
 * are enabled and disabled, and both sides hold handles that are resolved before use.
 */
#include "music/beatloom/RhythmPlayer.h"

#include "platform/scene/Time.h"

#include <algorithm>

namespace BeatLoom
{

namespace
{

// A source position this far behind the clock is a jump, not jitter.
constexpr float kJumpBack = 0.5f;

} // namespace

void RhythmTarget::OnEnabled()
{
    if (RhythmPlayer* target = player.Get())
    {
        target->Register(*this);
        registeredWith = player;
    }
}

void RhythmTarget::OnDisabled()
{
    if (RhythmPlayer* target = registeredWith.Get())
    {
        target->Unregister(*this);
    }
    registeredWith = nullptr;
}

void RhythmTarget::RemapReferences(const Platform::ReferenceMap& map)
{
    map.Remap(player);
    // This records a Register call made by OnEnabled, not a configured link, so it is cleared
    // instead of remapped; the next OnEnabled sets it again.
    registeredWith = nullptr;
}

Platform::AudioClipPtr RhythmPlayer::audioClip() const
{
    Platform::AudioSource* source = audioSource.Get();
    return source != nullptr ? source->clip() : nullptr;
}

void RhythmPlayer::SetAudioClip(Platform::AudioClipPtr clip)
{
    if (Platform::AudioSource* source = audioSource.Get())
    {
        source->SetClip(std::move(clip));
        playing = false;
    }
}

float RhythmPlayer::volume() const
{
    Platform::AudioSource* source = audioSource.Get();
    // Without a source the getters return fixed values and the setters drop theirs; nothing is
    // stored for a source assigned later.
    return source != nullptr ? source->volume() : 0.0f;
}

void RhythmPlayer::SetVolume(float value)
{
    if (Platform::AudioSource* source = audioSource.Get())
    {
        source->SetVolume(value);
    }
}

float RhythmPlayer::pitch() const
{
    Platform::AudioSource* source = audioSource.Get();
    return source != nullptr ? source->pitch() : 1.0f;
}

void RhythmPlayer::SetPitch(float value)
{
    if (Platform::AudioSource* source = audioSource.Get())
    {
        source->SetPitch(value);
    }
}

void RhythmPlayer::Play()
{
    if (Platform::AudioSource* source = audioSource.Get())
    {
        source->Play();
        playing = true;
        // Until the source has been seen playing, its silence must not pass for the end of the
        // clip in OnFrame.
        sounded = false;
    }
}

void RhythmPlayer::Stop()
{
    if (Platform::AudioSource* source = audioSource.Get())
    {
        source->Stop();
    }
    playing = false;
    // The clock goes to 0 before Reset, because Reset copies it into prevTimeValue and the targets
    // may read either.
    timeValue = 0.0f;
    lastSourceTime = 0.0f;
    Reset();
}

void RhythmPlayer::Pause()
{
    if (Platform::AudioSource* source = audioSource.Get())
    {
        source->Pause();
    }
    // With playing false, OnFrame returns before its end check, so the silent source does not
    // raise SongEnded.
    playing = false;
}

void RhythmPlayer::UnPause()
{
    if (Platform::AudioSource* source = audioSource.Get())
    {
        source->UnPause();
        playing = true;
        sounded = false;
    }
}

void RhythmPlayer::Reset()
{
    prevTimeValue = timeValue;
    // A copy: a target may leave while it resets.
    const auto list = targets;
    for (const auto& target : list)
    {
        if (RhythmTarget* live = target.Get())
        {
            live->Reset();
        }
    }
}

void RhythmPlayer::Register(RhythmTarget& target)
{
    const Platform::Handle<RhythmTarget> handle(&target);
    if (std::find(targets.begin(), targets.end(), handle) == targets.end())
    {
        targets.push_back(handle);
    }
}

void RhythmPlayer::Unregister(RhythmTarget& target)
{
    const Platform::Handle<RhythmTarget> handle(&target);
    // Handles whose target no longer exists are swept out along the way.
    std::erase_if(targets, [&](const auto& t) { return t == handle || t.IsGone(); });
}

void RhythmPlayer::OnFrame()
{
    Platform::AudioSource* source = audioSource.Get();
    if (source == nullptr)
    {
        return;
    }
    // Tested before playing, so a clip swapped during a pause is noticed too. Handlers of
    // SongLoaded see time 0 but still the old prevTime, which Reset brings in line afterwards.
    if (source->clip() != loadedClip)
    {
        loadedClip = source->clip();
        timeValue = 0.0f;
        lastSourceTime = 0.0f;
        SongLoaded.Raise();
        Reset();
    }
    if (!playing)
    {
        return;
    }

    if (!source->isPlaying())
    {
        if (sounded && loadedClip)
        {
            // The clip ran out: its last stretch still counts.
            playing = false;
            // The clock may stand short of the end or already past it. At 179.97 in a 180 s clip
            // the targets still get [179.97, 180). Since playing is cleared beforehand, a
            // SongEnded handler that calls Play keeps its effect.
            timeValue = std::max(timeValue, loadedClip->length);
            ProcessTargets();
            SongEnded.Raise();
        }
        return;
    }
    sounded = true;

    float next = timeValue + Platform::Time::unscaledFrameTime() * source->pitch();
    const float sourceTime = source->time();
    if (sourceTime != lastSourceTime)
    {
        lastSourceTime = sourceTime;
        // With the clock at 10.00, a new position of 10.02 is taken, 9.99 holds the clock at
        // 10.00, and 9.40 is a jump back. A leap forward to 30 is no jump: the targets get all of
        // [10, 30).
        next = sourceTime < timeValue ? timeValue : sourceTime;
        if (sourceTime < timeValue - kJumpBack)
        {
            timeValue = sourceTime;
            Reset();
            return;
        }
    }
    timeValue = next;
    ProcessTargets();
}

void RhythmPlayer::ProcessTargets()
{
    if (timeValue <= prevTimeValue)
    {
        return;
    }
    if (rhythmData)
    {
        const auto list = targets;
        for (const auto& target : list)
        {
            if (RhythmTarget* live = target.Get())
            {
                live->Process(*rhythmData, prevTimeValue, timeValue);
            }
        }
    }
    // The stretch is closed even without rhythmData, so data assigned later does not start with a
    // backlog.
    prevTimeValue = timeValue;
}

void RhythmPlayer::RemapReferences(const Platform::ReferenceMap& map)
{
    map.Remap(audioSource);
}

} // namespace BeatLoom
