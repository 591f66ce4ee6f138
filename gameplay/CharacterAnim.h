#pragma once
// The character's animation: turns the player's judgement state into
// animator triggers, sounds and the eating effect, dances to the beat on the
// main screen and speeds the animation up with sideways motion.
//
// Player state (while the game state is WaitGameOver, IDLE, READY and EAT
// set no trigger, and IDLE does nothing at all):
//   IDLE     trigger Idle
//   READY    trigger MouthOpenStart, sound "sfx_open"
//   EAT      trigger Eat, sound "sfx_chewing", particleOnEat plays
//   HIT      trigger Sab, Fly 2
//   MISS     trigger Sab, sound "sfx_sad"
//   FALL     trigger Sab, sound "sfx_sad", Fly 2
//   VICTORY  trigger Idle, sound "sfx_greeting"
//   NONE     nothing
// Beat (SpectrumExtend::OnRhythmHandle): in the Idle game state Fly :=
// value x 5 and a random state from Idle to Sab; otherwise OnBeat(-1).
// Sideways motion (late frame, unless isUpdateSpeedByDrag is off or the
// game state is WaitGameOver): every intervalTime seconds the character's
// world x is read; when it moved since the last change, Fly := the distance.
// Fly writes the animator float "DragSpeed", clamped to 0.35..1.5.
//
// Subscriptions: the beat when created, the player's state changes (through
// the core's player) before the first frame; both end when it is destroyed.
// Created without an animator it logs "CharacterAnim Animator NULL" (error)
// and carries on.
#include "gameplay/PlayerManager.h"
#include "platform/core/Event.h"
#include "platform/image/Sprite.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

#include <memory>
#include <string_view>

class CharacterAnim : public Platform::Component
{
public:
    // The member names are the animator's trigger names.
    enum class AnimState
    {
        Idle = 0,
        MouthOpenStart = 1,
        MouthOpenLoop = 2,
        Eat = 3,
        Sab = 4,
        Fail = 5,
    };
    static std::string_view Name(AnimState state);

    // The animator parameters it writes.
    static constexpr const char* DragSpeed = "DragSpeed";
    static constexpr const char* OnBeatParameter = "OnBeat";
    static constexpr float MinDragSpeed = 0.35f;
    static constexpr float MaxDragSpeed = 1.5f;

    Platform::Animator* anim = nullptr;
    Platform::SpriteRenderer* spriteMouth = nullptr;
    std::shared_ptr<const Platform::Sprite> spriteEat;
    std::shared_ptr<const Platform::Sprite> spriteSmirk;
    std::shared_ptr<const Platform::Sprite> spriteSad;
    std::shared_ptr<const Platform::Sprite> spriteNone;

    bool isUpdateSpeedByDrag = true;
    float posChange = 0.0f;
    // Not read.
    float scaleAnimSpeedOnPosChange = 1.0f;
    float intervalTime = 0.25f;
    Platform::ParticleEffect* particleOnEat = nullptr;
    Platform::Vector3 lastPos = Platform::Vector3::Zero();
    Platform::Vector3 currentPos = Platform::Vector3::Zero();
    float remainingTime = 0.0f;

    // Sets the trigger named by the state.
    void SetState(AnimState value);
    // "DragSpeed" := clamp(value, 0.35, 1.5).
    void SetFly(float value);
    void OnBeat(int index);
    // The mouth sprite for a state: none while opening, eat, sad for Sab,
    // else the smirk.
    void SwitchSprite(AnimState value);
    // The animator's playback speed.
    void SetSpeed(float value);
    // A random state from Idle to Sab, equally likely.
    void Random();

    void OnPlayerStateChanged(PlayerState state);
    void OnRhythmHandle(float value);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnLateFrame() override;
    void OnDestroy() override;
    void RemapReferences(const Platform::ReferenceMap& map) override;

private:
    Platform::EventId rhythmHandler = 0;
    Platform::EventId playerHandler = 0;
    Platform::Handle<PlayerManager> player;
};
