#pragma once
// The inside of one tween or sequence; shared by Tween.cpp and
// TweenManager.cpp only. Game code uses Tween.h.
#include "platform/tween/Tween.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{

struct SequenceItem
{
    // Exactly one of these: a tween, a callback, or neither (an interval).
    std::shared_ptr<TweenState> tween;
    std::function<void()> callback;
    double offset = 0.0;
    double length = 0.0;
    bool called = false;
};

struct TweenState
{
    // Settings.
    Ease ease = Ease::OutCubic;
    double delay = 0.0;
    double duration = 0.0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool hasTextId = false;
    std::string textId;
    const void* pointerId = nullptr;
    const void* target = nullptr;
    bool hasLife = false;
    std::weak_ptr<const void> life;
    // The objects the tween writes to. Kept apart from the target, which
    // SetTarget may point elsewhere: a tween never outlives what it writes.
    std::vector<std::weak_ptr<const void>> writes;
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    // What the tween animates: begin reads the start value when the delay is
    // over; apply sets the value for an eased fraction k of loop `loop`.
    std::function<void()> begin;
    std::function<void(float k, int loop)> apply;

    bool isSequence = false;
    std::vector<SequenceItem> items;

    // Progress.
    std::int64_t createdFrame = 0;
    // Orders tweens by when they were made.
    std::uint64_t serial = 0;
    double time = 0.0;
    int currentLoop = 0;
    bool started = false;
    bool completed = false;
    bool killed = false;
    bool inSequence = false;

    bool Over() const { return completed || killed; }
    // False once a bound target or an object the tween writes to is destroyed.
    bool TargetAlive() const;
    // Delay plus every loop (one loop for an endless tween).
    double FullLength() const;
};

// Moves a tween to `time` seconds since it began, running its callbacks.
void TweenGoTo(TweenState& state, double time);
// Completes a tween at once (see Tween.h).
void TweenComplete(TweenState& state);
// Stops a tween without callbacks (with complete, completes it first); a
// sequence takes its parts with it.
void TweenKill(TweenState& state, bool complete = false);

} // namespace Platform
