/*
 * Feeds one animator from three sources: player state events, rhythm events and sideways motion
 * sampled in the late frame. They go through small setters that do nothing without an animator, so
 * sounds and particles still play when it is absent. The current game state decides what each
 * source may do. The DragSpeed parameter is shared by all three, and the last write stands until
 * another one replaces it.
 */
#include "gameplay/CharacterAnim.h"

#include "gameplay/GameCoreManager.h"
#include "gameplay/GameStateManager.h"
#include "music/SoundManager.h"
#include "music/SpectrumExtend.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"
#include "platform/scene/Time.h"

#include <algorithm>
#include <cmath>
#include <string>

using Platform::Log;

std::string_view CharacterAnim::Name(AnimState state)
{
    switch (state)
    {
    case AnimState::Idle:
        return "Idle";
    case AnimState::MouthOpenStart:
        return "MouthOpenStart";
    case AnimState::MouthOpenLoop:
        return "MouthOpenLoop";
    case AnimState::Eat:
        return "Eat";
    case AnimState::Sab:
        return "Sab";
    case AnimState::Fail:
        return "Fail";
    }
    return "";
}

void CharacterAnim::OnCreate()
{
    if (anim == nullptr)
    {
        Log::Error("CharacterAnim Animator NULL");
    }
    // The lambda captures this, so OnDestroy removes it by this id.
    rhythmHandler = SpectrumExtend::OnRhythmHandle.Add([this](float value) { OnRhythmHandle(value); });
}

void CharacterAnim::OnStart()
{
    // The manager is kept as a handle because it may be destroyed before this component; OnDestroy
    // then finds null and skips the removal. With no player at start, no subscription is made and
    // the handle stays empty.
    if (PlayerManager* manager = GameCoreManager::Player())
    {
        player = Platform::Handle<PlayerManager>(manager);
        playerHandler =
            manager->OnPlayerStateChanged.Add([this](PlayerState state) { OnPlayerStateChanged(state); });
    }
}

void CharacterAnim::OnDestroy()
{
    SpectrumExtend::OnRhythmHandle.Remove(rhythmHandler);
    if (PlayerManager* manager = player.Get())
    {
        manager->OnPlayerStateChanged.Remove(playerHandler);
    }
}

void CharacterAnim::RemapReferences(const Platform::ReferenceMap& map)
{
    map.Remap(anim);
    map.Remap(spriteMouth);
    map.Remap(particleOnEat);
}

void CharacterAnim::SetState(AnimState value)
{
    if (anim != nullptr)
    {
        anim->SetTrigger(std::string(Name(value)));
    }
}

void CharacterAnim::SetFly(float value)
{
    if (anim != nullptr)
    {
        // A value of 0.1 is written as 0.35 and the 2 sent for a hit or a fall as 1.5, so those
        // two states ask for the top of the range.
        anim->SetFloat(DragSpeed, std::clamp(value, MinDragSpeed, MaxDragSpeed));
    }
}

void CharacterAnim::OnBeat(int index)
{
    if (anim != nullptr)
    {
        anim->SetInteger(OnBeatParameter, index);
    }
}

void CharacterAnim::SwitchSprite(AnimState value)
{
    if (spriteMouth == nullptr)
    {
        return;
    }
    switch (value)
    {
    case AnimState::MouthOpenStart:
    case AnimState::MouthOpenLoop:
        spriteMouth->sprite = spriteNone;
        break;
    case AnimState::Eat:
        spriteMouth->sprite = spriteEat;
        break;
    case AnimState::Sab:
        spriteMouth->sprite = spriteSad;
        break;
    default:
        spriteMouth->sprite = spriteSmirk;
        break;
    }
}

void CharacterAnim::SetSpeed(float value)
{
    if (anim != nullptr)
    {
        anim->speed = value;
    }
}

void CharacterAnim::Random()
{
    // The upper bound 5 is excluded, so the draw gives 0 to 4 and Fail, which is 5, is never
    // picked.
    SetState(static_cast<AnimState>(Platform::Random::Range(0, 5)));
}

void CharacterAnim::OnPlayerStateChanged(PlayerState state)
{
    // While the run is being lost, the idle, opening and eating poses must not replace the sad
    // one. The other states set their triggers regardless, and the sounds of READY and EAT play
    // either way.
    const bool losing = GameStateManager::CurrentState() == GameState::WaitGameOver;
    switch (state)
    {
    case PlayerState::IDLE:
        if (!losing)
        {
            SetState(AnimState::Idle);
        }
        break;
    case PlayerState::READY:
        if (!losing)
        {
            SetState(AnimState::MouthOpenStart);
        }
        SoundManager::Play("sfx_open");
        break;
    case PlayerState::EAT:
        if (!losing)
        {
            SetState(AnimState::Eat);
        }
        SoundManager::Play("sfx_chewing");
        if (particleOnEat != nullptr)
        {
            particleOnEat->Play();
        }
        break;
    case PlayerState::HIT:
        SetState(AnimState::Sab);
        SetFly(2.0f);
        break;
    case PlayerState::MISS:
        SetState(AnimState::Sab);
        SoundManager::Play("sfx_sad");
        break;
    case PlayerState::FALL:
        SetState(AnimState::Sab);
        SoundManager::Play("sfx_sad");
        SetFly(2.0f);
        break;
    case PlayerState::VICTORY:
        SetState(AnimState::Idle);
        SoundManager::Play("sfx_greeting");
        break;
    case PlayerState::NONE:
        break;
    }
}

void CharacterAnim::OnRhythmHandle(float value)
{
    if (GameStateManager::CurrentState() == GameState::Idle)
    {
        // A beat value of 0.2 gives 1, while values from 0.3 up reach the 1.5 limit and those up
        // to 0.07 stay at 0.35.
        SetFly(value * 5.0f);
        Random();
    }
    else
    {
        OnBeat(-1);
    }
}

void CharacterAnim::OnLateFrame()
{
    // The countdown stands still while this condition holds and resumes from where it stopped.
    if (!isUpdateSpeedByDrag || GameStateManager::CurrentState() == GameState::WaitGameOver)
    {
        return;
    }
    // The frame that takes the timer to 0 or below still returns, and the next one samples. With
    // an interval of 0.25 and frames of 0.1 s, three frames count down to -0.05 and the fourth
    // reads the position.
    if (remainingTime > 0.0f)
    {
        remainingTime -= Platform::Time::frameTime();
        return;
    }
    remainingTime = intervalTime;
    currentPos = transform().position();
    // The distance is measured per sample, not per second: moving from x 1.0 to 1.6 between
    // samples gives 0.6. Without movement nothing is written, so DragSpeed keeps its last value.
    // The first sample compares with lastPos as initially set, zero by default.
    if (currentPos.x != lastPos.x)
    {
        posChange = std::fabs(currentPos.x - lastPos.x);
        SetFly(posChange);
        lastPos = currentPos;
    }
}
