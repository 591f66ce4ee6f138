/*
 * Plays an animator state for a set time and then runs a continuation, using a delayed tween
 * tagged with the object's name as the timer. Do first kills whatever carries that tag, so a new
 * call replaces the pending one. SampleAnimation builds its sequence by nesting the next Do inside
 * the continuation of the one before.
 */
#include "gameplay/CharacerAnimBase.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"

#include <string>

std::string_view CharacerAnimBase::Name(CharacterState value)
{
    switch (value)
    {
    case CharacterState::Idle:
        return "Idle";
    case CharacterState::Run:
        return "Run";
    case CharacterState::Jump:
        return "Jump";
    }
    return "";
}

void CharacerAnimBase::Do(CharacterState next, float animationSpeed, float durationTime,
                          std::function<void()> actionOnDone, bool ifIsPlayingDoComplete)
{
    const std::string id = gameObject().name();
    Platform::Tweens::Kill(id, ifIsPlayingDoComplete);
    if (animator != nullptr)
    {
        animator->SetTrigger(std::string(Name(next)));
        // The argument divides, so 0.25 plays four times as fast and 2 at half speed; it must not
        // be 0.
        animator->speed = 1.0f / animationSpeed;
    }
    state = next;
    // A call with animationSpeed 0.5 and durationTime 0 therefore waits 0.5 s.
    if (durationTime == 0.0f)
    {
        durationTime = animationSpeed;
    }
    // Returning before the timer is made means actionOnDone is never called for an endless state.
    if (durationTime == -1.0f)
    {
        return;
    }
    Platform::Tweens::DelayedCall(
        durationTime,
        [actionOnDone = std::move(actionOnDone), id]
        {
            if (actionOnDone)
            {
                actionOnDone();
            }
            Platform::Log::Info("DoAnimation: " + id);
        },
        true)
        .SetId(id)
        .SetTarget(*this);
}

void CharacerAnimBase::SampleAnimation()
{
    Do(
        CharacterState::Run, 1.0f, 3.0f,
        [this]
        {
            Do(
                CharacterState::Run, 0.25f, 3.0f,
                [this]
                {
                    Do(
                        CharacterState::Jump, 0.5f, 0.5f,
                        [this] { Do(CharacterState::Idle, 0.5f, -1.0f, nullptr, false); }, false);
                },
                false);
        },
        false);
}

void CharacerAnimBase::RemapReferences(const Platform::ReferenceMap& map)
{
    map.Remap(animator);
}
