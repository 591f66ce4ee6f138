#pragma once
// What a judgement tells the effects and scoring, and the scene-bound event
// that listeners invoke for it.
#include "platform/core/Event.h"

#include <cstdint>

enum class FeedbackState : std::int32_t
{
    Start = 0,
    End = 1,
    ActionPerfect = 2,
    ActionNormal = 3,
    ActionMiss = 4,
    InRange = 5,
    Checkpoint_1 = 6,
    Checkpoint_2 = 7,
    Checkpoint_3 = 8,
    ActionHit = 9,
    EndOfCombo = 10,
};

// A parameterless event whose receivers are bound by the scene.
using FeedbackStateEvent = Platform::SceneEvent<>;
