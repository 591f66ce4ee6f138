/*
 * Turns a button state into the name of an animator trigger and fires it, leaving missing and
 * inactive animators alone.
 */
#include "foundation/AnimatorExtend.h"

#include "platform/scene/GameObject.h"

std::string AnimatorExtend::TriggerName(AnimatorBase trigger)
{
    switch (trigger)
    {
    case AnimatorBase::Normal:
        return "Normal";
    case AnimatorBase::Highlighted:
        return "Highlighted";
    case AnimatorBase::Pressed:
        return "Pressed";
    case AnimatorBase::Disabled:
        return "Disabled";
    }
    // Reached only by a value outside the four members, such as 4 cast to the enum.
    return "Normal";
}

void AnimatorExtend::SetTrigger(Platform::Animator* animator, AnimatorBase trigger)
{
    if (animator != nullptr && animator->gameObject().activeInHierarchy())
    {
        animator->SetTrigger(TriggerName(trigger));
    }
}
