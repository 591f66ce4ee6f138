#pragma once
// Tweens: values animated over time.
//
//   Tweens::Float(1.0f, 0.2f, 0.5f, [](float v) { Time::SetTimeScale(v); })
//       .SetEase(Ease::OutCubic)
//       .SetDelay(0.25f)
//       .SetUnscaled()
//       .OnComplete([] { ... });
//   Tweens::DelayedCall(1.0f, [] { ... }, true);
//   Tweens::Kill(&transform);        // every tween of that transform
//   Tweens::Kill("AudioSourceReal"); // every tween with that id
//
// A factory makes the tween and it starts by itself; the Tween it returns is
// a handle for settings made right away and for later control. Handles stay
// safe to use after the tween is over (they then do nothing).
//
// Timing:
// - Tweens advance in the tween phase of each frame (see Engine.h), by the
//   scaled frame time, or the unscaled one after SetUnscaled(). A tween made
//   during frame n advances first in frame n + 1, so a d-second tween made in
//   frame n ends in frame n + d x 60 at 1/60 s (Time::Reached decides).
// - A delay passes first. When it is over the tween starts: it reads its
//   start value from its getter (or its target) at that moment and calls
//   OnStart. Settings apply when made before the tween's first step.
// - A tween of zero length (or less) starts and completes in its first
//   step: the end value, OnUpdate, then OnComplete.
// - Each step sets the value and then calls OnUpdate. The last step sets
//   exactly the end value of the last loop, calls OnUpdate, then
//   OnComplete; the tween is then over.
// - Easing: Linear, InCubic, OutCubic, InOutCubic. The default is OutCubic.
// - Loops (SetLoops(count, type)): count 1 plays once, -1 repeats forever
//   (never completes by itself), 0 is taken as 1. The step that reaches the
//   end of a loop shows that loop's exact end value, and the next loop goes
//   on from the following step. Restart replays from the start value;
//   Yoyo plays forwards then backwards (an even count ends on the start
//   value); Incremental moves start and end on by (end - start) each loop.
//   Easing applies to each loop.
//
// Ownership and kills:
// - Targets: tweens of a transform, or given SetTarget, belong to that
//   target. Once the target is destroyed the tween is dropped silently, with
//   no more callbacks. A transform tween is also guarded by the object it
//   moves: SetTarget may hand it to another target (which Kill then
//   matches), but it is still dropped once either of them is gone.
// - Ids: SetId(string or pointer). Tweens::Kill(key) and Tweens::Complete(key)
//   act on every running tween whose id or target is key, those inside
//   sequences included, in the order the tweens were made; Kill(key, true)
//   completes them first. Completing runs OnStart when it had not run, sets
//   the end value of the last loop (of the loop in progress for an endless
//   tween), then OnUpdate and OnComplete. A sequence whose part was killed
//   or completed plays on without it.
// - Killing stops a tween at once, without callbacks; killing a sequence
//   kills the parts it holds.
//
// Sequences (Tweens::NewSequence): tweens appended to a sequence play one
// after another, each for its delay plus its loops; AppendInterval waits and
// AppendCallback calls. A sequence is itself a tween: it takes a delay, an
// id, a target, unscaled time and callbacks, but not loops or easing (a
// warning is logged). Appending an endless tween counts it as one loop.
// Chained completions (starting the next tween in OnComplete) work too.
//
// An exception thrown by a callback is logged as an exception; the tween
// goes on.
#include "platform/math/Math.h"

#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace Platform
{

class Component;
class GameObject;
class Transform;
struct TweenState;

enum class Ease
{
    Linear,
    InCubic,
    OutCubic,
    InOutCubic,
};

// The eased fraction of t in [0, 1]; every ease maps 0 to 0 and 1 to 1.
float Evaluate(Ease ease, float t);

enum class LoopType
{
    Restart,
    Yoyo,
    Incremental,
};

// What Kill and Complete match: a text id, or a pointer (an id or a target).
class TweenKey
{
public:
    TweenKey(std::string id) : key(std::move(id)) {}
    TweenKey(const char* id) : key(std::string(id)) {}
    TweenKey(const void* idOrTarget) : key(idOrTarget) {}

    bool operator==(const TweenKey&) const = default;

private:
    friend class TweenManager;
    std::variant<std::string, const void*> key;
};

class Tween
{
public:
    // An empty handle (every call does nothing).
    Tween() = default;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    // Advance by the unscaled frame time.
    Tween& SetUnscaled(bool unscaled = true);
    Tween& SetId(std::string id);
    Tween& SetId(const char* id) { return SetId(std::string(id)); }
    Tween& SetId(const void* id);
    // Bind to a scene object: dropped when it is destroyed, matched by Kill.
    Tween& SetTarget(GameObject& target);
    Tween& SetTarget(Component& target);
    Tween& SetTarget(Transform& target);

    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);

    // Not yet completed or killed.
    bool IsActive() const;
    // The delay is over and the tween has started.
    bool IsPlaying() const;
    // Stops it; with complete, completes it first (see above).
    void Kill(bool complete = false);
    void Complete();

    explicit operator bool() const { return IsActive(); }

protected:
    friend class TweenManager;
    friend class Sequence;
    explicit Tween(std::shared_ptr<TweenState> state) : state(std::move(state)) {}

    std::shared_ptr<TweenState> state;
};

class Sequence : public Tween
{
public:
    Sequence() = default;

    // Plays tween after what is already in the sequence; the tween stops
    // running on its own. An empty, finished or already appended tween is
    // ignored with a warning.
    Sequence& Append(Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);

private:
    friend class TweenManager;
    explicit Sequence(std::shared_ptr<TweenState> state) : Tween(std::move(state)) {}
};

// The factories and controls, acting on the running engine's tweens. Without
// a running engine a factory logs an error and returns an empty handle.
class Tweens
{
public:
    // Plain values through a getter and a setter.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                    float duration);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                    float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                    float duration);
    // From a fixed start value, handing each step's value to onValue.
    static Tween Float(float from, float to, float duration, std::function<void(float)> onValue);
    // Only the alpha of a colour.
    static Tween Fade(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                      float duration);
    // Calls action once after delay seconds (a tween of zero length with a delay).
    static Tween DelayedCall(float delay, std::function<void()> action, bool unscaled = false);

    // Transforms (target: the transform).
    static Tween Move(Transform& transform, Vector3 endValue, float duration);
    static Tween MoveLocal(Transform& transform, Vector3 endValue, float duration);
    static Tween Scale(Transform& transform, Vector3 endValue, float duration);
    // Each Euler angle takes the short way round to its end value.
    static Tween Rotate(Transform& transform, Vector3 endEuler, float duration);
    static Tween RotateLocal(Transform& transform, Vector3 endEuler, float duration);
    // Turns the local Euler angles on by delta, which may pass 360 degrees.
    static Tween RotateLocalBy(Transform& transform, Vector3 deltaEuler, float duration);
    // Shakes the local position in the local XY plane: the offset changes
    // direction vibrato times a second, each new direction turned from the
    // opposite of the last by up to randomness degrees; with fadeOut the
    // strength falls linearly to 0. Ends back on the start position. The
    // directions come from Random, so a seeded run repeats. Linear by default.
    static Tween Shake(Transform& transform, float duration, float strength, int vibrato = 10,
                       float randomness = 90.0f, bool fadeOut = true);

    static Sequence NewSequence();

    // See the header comment; each returns how many tweens it affected.
    static int Kill(const TweenKey& key, bool complete = false);
    static int Complete(const TweenKey& key);
    static int KillAll(bool complete = false);
    // Running tweens (those inside sequences not counted).
    static int activeCount();
};

} // namespace Platform
