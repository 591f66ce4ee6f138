#pragma once
// AnimatorExtend: the standard triggers of button-like animators.
//
// SetTrigger fires the trigger named after the member ("Normal",
// "Highlighted", "Pressed", "Disabled") when the animator exists and its
// object is active in the scene hierarchy; otherwise nothing happens.
#include "platform/render/Animator.h"

#include <string>

enum class AnimatorBase
{
    Normal = 0,
    Highlighted = 1,
    Pressed = 2,
    Disabled = 3,
};

class AnimatorExtend
{
public:
    static std::string TriggerName(AnimatorBase trigger);
    static void SetTrigger(Platform::Animator* animator, AnimatorBase trigger);
};
