/*
 * Runs tweens as shared TweenState records whose begin and apply functions are filled in by the
 * factories. A factory hands its state to the current TweenManager and returns a handle that
 * shares it. TweenGoTo moves a state to an absolute time: it waits out the delay, begins once,
 * applies the eased value, then calls onUpdate and, at the end, onComplete. A sequence is a state
 * with items, and it drives its children through the same function with times counted from each
 * item's offset. Callbacks may kill the tween that is running, so the killed flag is tested again
 * after them.
 */
#include "platform/tween/Tween.h"

#include "platform/core/Log.h"
#include "platform/math/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenState.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace Platform
{

float Evaluate(Ease ease, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease)
    {
    case Ease::Linear:
        return t;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
    {
        // Shifting t to the range -1 to 0 mirrors the cubic: t = 0.5 gives u = -0.5 and the result
        // 0.875.
        const float u = t - 1.0f;
        return u * u * u + 1.0f;
    }
    case Ease::InOutCubic:
    {
        // The two halves meet at 0.5: the first tends to 4 x 0.125 = 0.5, and the second starts
        // with u = -1, which also gives 0.5.
        if (t < 0.5f)
        {
            return 4.0f * t * t * t;
        }
        const float u = 2.0f * t - 2.0f;
        return 0.5f * u * u * u + 1.0f;
    }
    }
    return t;
}

namespace
{

// Callbacks are game code: a throw is logged and the tween goes on.
void Call(const std::function<void()>& callback)
{
    // Unset callbacks are normal, so callers pass them here without a test of their own.
    if (!callback)
    {
        return;
    }
    try
    {
        callback();
    }
    catch (const std::exception& error)
    {
        Log::Exception(std::string("Tween callback: ") + error.what());
    }
    catch (...)
    {
        Log::Exception("Tween callback: unknown exception");
    }
}

// An endless tween counts as one loop here, which gives it a finite length; code that must tell it
// apart tests loops == -1 itself.
int LoopCount(const TweenState& state)
{
    return state.loops == -1 ? 1 : std::max(1, state.loops);
}

// The start value is read before onStart runs, so a change that onStart makes to the animated
// value does not alter the start already stored.
void Begin(TweenState& state)
{
    state.started = true;
    if (state.begin)
    {
        state.begin();
    }
    Call(state.onStart);
}

void ApplyAt(TweenState& state, int loop, float fraction)
{
    if (!state.apply)
    {
        return;
    }
    // Odd Yoyo loops flip the fraction before easing, so the way back retraces the same curve:
    // loop 1 at fraction 0.25 shows the value loop 0 had at 0.75.
    const bool backwards = state.loopType == LoopType::Yoyo && loop % 2 == 1;
    const float k = Evaluate(state.ease, backwards ? 1.0f - fraction : fraction);
    // Only Incremental passes the real loop index on; the other types pass 0, so their values stay
    // between start and end.
    state.apply(k, state.loopType == LoopType::Incremental ? loop : 0);
}

// Fraction 1 of the last loop is not always the end value: with two Yoyo loops the last index is
// 1, the fraction flips to 0 and the start value is set. An endless tween has no last loop, so the
// one in progress is used.
void ApplyFinal(TweenState& state)
{
    const int last = state.loops == -1 ? state.currentLoop : LoopCount(state) - 1;
    ApplyAt(state, last, 1.0f);
}

// The flag is set before the callback, so code in onComplete already finds this tween completed.
void Finish(TweenState& state)
{
    state.completed = true;
    Call(state.onComplete);
}

// Drives the items of a sequence to `position` seconds after its delay.
void SequenceGoTo(TweenState& sequence, double position)
{
    for (auto& item : sequence.items)
    {
        if (sequence.killed)
        {
            return;
        }
        // Items are stored in rising order of offset, so the first one not yet reached ends the
        // walk.
        if (!Time::Reached(position, item.offset))
        {
            break;
        }
        if (item.tween)
        {
            TweenState& child = *item.tween;
            if (child.Over())
            {
                continue;
            }
            // A part whose target is gone is dropped alone; the items after it keep their offsets,
            // so its time passes as a gap.
            if (!child.TargetAlive())
            {
                TweenKill(child);
                continue;
            }
            // The child gets its own absolute time, its delay included. With parts of 1 s and 0.5
            // s, position 1.2 sends 1.2 to the first, which ends, and 0.2 to the second.
            TweenGoTo(child, position - item.offset);
        }
        else if (item.callback && !item.called)
        {
            // Marked before the call, since each later step walks the list from the front again
            // and would otherwise repeat the callback.
            item.called = true;
            Call(item.callback);
        }
    }
}

} // namespace

// hasLife tells a tween that never had a target from one whose target is gone. The writes are
// checked as well, because SetTarget can replace life but leaves them alone.
bool TweenState::TargetAlive() const
{
    if (hasLife && life.expired())
    {
        return false;
    }
    return std::none_of(writes.begin(), writes.end(), [](const auto& each) { return each.expired(); });
}

double TweenState::FullLength() const
{
    if (isSequence)
    {
        // Items lie end to end, so the last one alone gives the length; an empty sequence is only
        // its delay.
        return delay + (items.empty() ? 0.0 : items.back().offset + items.back().length);
    }
    return delay + std::max(0.0, duration) * LoopCount(*this);
}

// Time is absolute and counts from before the delay; it is not a frame step. Target life is not
// tested here, so the caller must check TargetAlive first, as SequenceGoTo does, or apply may
// write through a pointer to a destroyed transform.
void TweenGoTo(TweenState& state, double time)
{
    if (state.Over())
    {
        return;
    }
    state.time = time;
    if (!Time::Reached(time, state.delay))
    {
        return;
    }
    if (!state.started)
    {
        Begin(state);
        if (state.killed)
        {
            return;
        }
    }
    // Reached allows a time slightly below the delay, which would otherwise give a negative
    // position.
    const double position = std::max(0.0, time - state.delay);

    if (state.isSequence)
    {
        SequenceGoTo(state, position);
        // Position already leaves out the delay, so the delay is taken off the full length too. An
        // empty sequence therefore finishes in its first step after the delay.
        if (!state.killed && Time::Reached(position, state.FullLength() - state.delay))
        {
            Call(state.onUpdate);
            if (!state.killed)
            {
                Finish(state);
            }
        }
        else if (!state.killed)
        {
            Call(state.onUpdate);
        }
        return;
    }

    const bool finite = state.loops != -1;
    // Zero duration is handled first, even for an endless tween, which then finishes at once; the
    // loop arithmetic below divides by the duration.
    if (state.duration <= 0.0 || (finite && Time::Reached(position, state.duration * LoopCount(state))))
    {
        ApplyFinal(state);
        Call(state.onUpdate);
        if (!state.killed)
        {
            Finish(state);
        }
        return;
    }
    // A step that reaches the end of a loop (Time::Reached, with its small
    // allowance) shows that loop's end value; the next loop starts after it.
    const int loop = std::max(0, static_cast<int>(std::ceil((position - 1e-5) / state.duration)) - 1);
    // For a 1 s loop, position 1.0 still belongs to loop 0 and 1.01 belongs to loop 1 with 0.01 s
    // played. The index is kept so that completing an endless tween can use the loop in progress.
    state.currentLoop = loop;
    const double local = std::clamp(position - loop * state.duration, 0.0, state.duration);
    // A position within the allowance of the loop's end is snapped to fraction 1, so the exact end
    // value is set instead of one just short of it.
    const bool loopEnds = Time::Reached(position, (loop + 1) * state.duration);
    ApplyAt(state, loop, loopEnds ? 1.0f : static_cast<float>(local / state.duration));
    Call(state.onUpdate);
}

// Jumps to the end whatever the time or remaining delay. A tween that never started is begun
// first, because apply needs the start value that begin reads.
void TweenComplete(TweenState& state)
{
    if (state.Over())
    {
        return;
    }
    // With the target gone there is nothing left to write to, so the tween is killed with no
    // callbacks.
    if (!state.TargetAlive())
    {
        TweenKill(state);
        return;
    }
    if (!state.started)
    {
        Begin(state);
        if (state.killed)
        {
            return;
        }
    }
    if (state.isSequence)
    {
        for (auto& item : state.items)
        {
            if (state.killed)
            {
                return;
            }
            if (item.tween)
            {
                // Parts are completed in play order, so their setters and callbacks run as in
                // normal play; those already over return at once.
                TweenComplete(*item.tween);
            }
            else if (item.callback && !item.called)
            {
                item.called = true;
                Call(item.callback);
            }
        }
    }
    else
    {
        ApplyFinal(state);
    }
    Call(state.onUpdate);
    if (!state.killed)
    {
        Finish(state);
    }
}

void TweenKill(TweenState& state, bool complete)
{
    if (complete)
    {
        TweenComplete(state);
    }
    // After a successful completion the tween is over and the function stops here, so a completed
    // tween is not marked killed as well.
    if (state.Over())
    {
        return;
    }
    // The parent is marked before its parts, and the parts are killed without completing them.
    state.killed = true;
    for (auto& item : state.items)
    {
        if (item.tween)
        {
            TweenKill(*item.tween);
        }
    }
}

// Handle settings.

Tween& Tween::SetEase(Ease ease)
{
    if (state && state->isSequence)
    {
        Log::Warning("Tween: a sequence takes no easing");
    }
    else if (state)
    {
        state->ease = ease;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds)
{
    if (state)
    {
        // The delay is part of FullLength, so it has to be set before the tween is appended for
        // the following items to make room for it.
        state->delay = std::max(0.0f, seconds);
    }
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type)
{
    if (state && state->isSequence)
    {
        Log::Warning("Tween: a sequence takes no loops");
    }
    else if (state)
    {
        // Any negative count is stored as -1, the one value the other functions test for endless.
        state->loops = count < 0 ? -1 : std::max(1, count);
        state->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled)
{
    if (state)
    {
        state->unscaled = unscaled;
    }
    return *this;
}

Tween& Tween::SetId(std::string id)
{
    if (state)
    {
        // Text and pointer ids are separate fields, so setting one leaves the other in place.
        state->hasTextId = true;
        state->textId = std::move(id);
    }
    return *this;
}

Tween& Tween::SetId(const void* id)
{
    if (state)
    {
        state->pointerId = id;
    }
    return *this;
}

Tween& Tween::SetTarget(GameObject& target)
{
    if (state)
    {
        // The address serves only for matching a key; whether the target still exists is read from
        // life.
        state->target = &target;
        state->hasLife = true;
        state->life = target.handle().life();
    }
    return *this;
}

Tween& Tween::SetTarget(Component& target)
{
    if (state)
    {
        state->target = &target;
        state->hasLife = true;
        state->life = target.handle().life();
    }
    return *this;
}

Tween& Tween::SetTarget(Transform& target)
{
    if (state)
    {
        state->target = &target;
        state->hasLife = true;
        // A transform has its lifetime tracked through the game object it belongs to.
        state->life = target.gameObject().handle().life();
    }
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback)
{
    if (state)
    {
        state->onStart = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback)
{
    if (state)
    {
        state->onUpdate = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback)
{
    if (state)
    {
        state->onComplete = std::move(callback);
    }
    return *this;
}

bool Tween::IsActive() const
{
    return state && !state->Over();
}

bool Tween::IsPlaying() const
{
    // started stays set after the end, so it counts only together with IsActive.
    return IsActive() && state->started;
}

void Tween::Kill(bool complete)
{
    if (state)
    {
        TweenKill(*state, complete);
    }
}

void Tween::Complete()
{
    if (state)
    {
        TweenComplete(*state);
    }
}

// Sequences.

Sequence& Sequence::Append(Tween tween)
{
    // inSequence keeps a tween from being driven by two parents, and the last test stops a
    // sequence from holding itself.
    if (!state || state->Over() || !tween.state || tween.state->Over() || tween.state->inSequence ||
        tween.state == state)
    {
        Log::Warning("Sequence::Append: the tween is empty, over or already in a sequence");
        return *this;
    }
    if (tween.state->loops == -1)
    {
        Log::Warning("Sequence::Append: an endless tween plays one loop in a sequence");
        // FullLength would count an endless tween as one loop anyway; storing 1 also makes it
        // finish, so play and length agree.
        tween.state->loops = 1;
    }
    if (auto* manager = TweenManager::current())
    {
        manager->Adopt(tween.state);
    }
    tween.state->inSequence = true;
    SequenceItem item;
    // Offsets count from the end of the sequence's own delay. After parts of 0.5 s and 1 s with a
    // 2 s delay, the next offset is 3.5 - 2 = 1.5.
    item.offset = state->FullLength() - state->delay;
    // The length is fixed now: later changes to the part's delay or loops do not move the items
    // after it.
    item.length = tween.state->FullLength();
    item.tween = tween.state;
    state->items.push_back(std::move(item));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds)
{
    if (state)
    {
        // An item with neither tween nor callback does nothing when reached; its length only
        // pushes the later items back.
        SequenceItem item;
        item.offset = state->FullLength() - state->delay;
        item.length = std::max(0.0f, seconds);
        state->items.push_back(std::move(item));
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback)
{
    if (state)
    {
        SequenceItem item;
        item.offset = state->FullLength() - state->delay;
        item.callback = std::move(callback);
        state->items.push_back(std::move(item));
    }
    return *this;
}

// Factories.

namespace
{

// Used by factories, where a missing manager is an error; Kill, Complete, KillAll and activeCount
// ask for the manager directly and quietly return 0.
TweenManager* Manager()
{
    TweenManager* manager = TweenManager::current();
    if (manager == nullptr)
    {
        Log::Error("Tweens: no engine is running; the tween is not made");
    }
    return manager;
}

// A value tween: the start is read when the delay is over, and the end of
// the first loop comes from the start (a fixed end for plain tweens). The
// end of a loop is set from the end itself, so it is exact.
// A transform tween is guarded by the object of the transform it writes.
void GuardWrites(TweenState& state, Transform* writes)
{
    if (writes != nullptr)
    {
        state.writes.push_back(writes->gameObject().handle().life());
    }
}

template <typename T>
Tween MakeValue(std::function<T()> getter, std::function<void(T)> setter, std::function<T(T)> endFrom,
                float duration, Transform* writes = nullptr)
{
    TweenManager* manager = Manager();
    if (manager == nullptr || !getter || !setter)
    {
        return {};
    }
    struct Track
    {
        T start{};
        T end{};
        T change{};
    };
    // begin and apply are separate closures, so the values read by one reach the other through
    // this shared record.
    auto track = std::make_shared<Track>();
    auto state = std::make_shared<TweenState>();
    state->duration = duration;
    GuardWrites(*state, writes);
    state->begin = [track, getter, endFrom]
    {
        track->start = getter();
        track->end = endFrom(track->start);
        track->change = track->end - track->start;
    };
    // In Incremental loops each pass moves on by change: from 0 to 10, loop 2 at k = 0.5 gives 0 +
    // 10 x 2.5 = 25, and at k = 1 gives 10 + 20 = 30.
    state->apply = [track, setter](float k, int loop)
    {
        const float steps = static_cast<float>(loop);
        if (k >= 1.0f)
        {
            setter(loop == 0 ? track->end : track->end + track->change * steps);
        }
        else if (k <= 0.0f)
        {
            setter(loop == 0 ? track->start : track->start + track->change * steps);
        }
        else
        {
            setter(track->start + track->change * (steps + k));
        }
    };
    return manager->Add(std::move(state));
}

template <typename T>
Tween MakeTo(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration,
             Transform* writes = nullptr)
{
    return MakeValue<T>(
        std::move(getter), std::move(setter), [endValue](T) { return endValue; }, duration, writes);
}

// The change of each angle that takes the short way round.
Vector3 ShortWay(Vector3 from, Vector3 to)
{
    auto wrap = [](float degrees)
    {
        // fmod keeps the sign, so d lies between -360 and 360 and one correction is enough. From
        // 350 to 10 the change is -340, which becomes 20; exactly 180 or -180 is left as it is.
        float d = std::fmod(degrees, 360.0f);
        if (d > 180.0f)
        {
            d -= 360.0f;
        }
        else if (d < -180.0f)
        {
            d += 360.0f;
        }
        return d;
    };
    return {wrap(to.x - from.x), wrap(to.y - from.y), wrap(to.z - from.z)};
}

} // namespace

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                 float duration)
{
    return MakeTo<float>(std::move(getter), std::move(setter), endValue, duration);
}

Tween Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                 float duration)
{
    return MakeTo<Vector3>(std::move(getter), std::move(setter), endValue, duration);
}

Tween Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                 float duration)
{
    return MakeTo<Color>(std::move(getter), std::move(setter), endValue, duration);
}

Tween Tweens::Float(float from, float to, float duration, std::function<void(float)> onValue)
{
    if (!onValue)
    {
        onValue = [](float) {
        };
    }
    return MakeTo<float>([from] { return from; }, std::move(onValue), to, duration);
}

Tween Tweens::Fade(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                   float duration)
{
    // Tested here because the lambdas below are never empty, so the check in MakeValue would not
    // notice a missing getter or setter.
    if (!getter || !setter)
    {
        return {};
    }
    // Only alpha moves; the other channels are read again at every step.
    auto alphaGetter = [getter]
    {
        return getter().a;
    };
    auto alphaSetter = [getter, setter](float alpha)
    {
        Color color = getter();
        color.a = alpha;
        setter(color);
    };
    return MakeTo<float>(alphaGetter, alphaSetter, endAlpha, duration);
}

Tween Tweens::DelayedCall(float delay, std::function<void()> action, bool unscaled)
{
    TweenManager* manager = Manager();
    if (manager == nullptr)
    {
        return {};
    }
    auto state = std::make_shared<TweenState>();
    state->delay = std::max(0.0f, delay);
    state->unscaled = unscaled;
    // The action takes the onComplete slot, so calling OnComplete on the returned handle replaces
    // it, and completing the tween early runs it at once.
    state->onComplete = std::move(action);
    return manager->Add(std::move(state));
}

Tween Tweens::Move(Transform& transform, Vector3 endValue, float duration)
{
    // The closures hold a raw pointer; the last argument of MakeTo records the object's life, so
    // TargetAlive turns false when it is destroyed.
    Transform* t = &transform;
    return MakeTo<Vector3>([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, endValue,
                           duration, t)
        .SetTarget(transform);
}

Tween Tweens::MoveLocal(Transform& transform, Vector3 endValue, float duration)
{
    Transform* t = &transform;
    return MakeTo<Vector3>([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); },
                           endValue, duration, t)
        .SetTarget(transform);
}

Tween Tweens::Scale(Transform& transform, Vector3 endValue, float duration)
{
    Transform* t = &transform;
    return MakeTo<Vector3>([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, endValue,
                           duration, t)
        .SetTarget(transform);
}

Tween Tweens::Rotate(Transform& transform, Vector3 endEuler, float duration)
{
    Transform* t = &transform;
    return MakeValue<Vector3>([t] { return t->eulerAngles(); }, [t](Vector3 v) { t->SetEulerAngles(v); },
                              [endEuler](Vector3 start) { return start + ShortWay(start, endEuler); },
                              duration, t)
        .SetTarget(transform);
}

Tween Tweens::RotateLocal(Transform& transform, Vector3 endEuler, float duration)
{
    Transform* t = &transform;
    return MakeValue<Vector3>(
               [t] { return t->localEulerAngles(); }, [t](Vector3 v) { t->SetLocalEulerAngles(v); },
               [endEuler](Vector3 start) { return start + ShortWay(start, endEuler); }, duration, t)
        .SetTarget(transform);
}

Tween Tweens::RotateLocalBy(Transform& transform, Vector3 deltaEuler, float duration)
{
    Transform* t = &transform;
    return MakeValue<Vector3>([t] { return t->localEulerAngles(); },
                              [t](Vector3 v) { t->SetLocalEulerAngles(v); },
                              [deltaEuler](Vector3 start) { return start + deltaEuler; }, duration, t)
        .SetTarget(transform);
}

Tween Tweens::Shake(Transform& transform, float duration, float strength, int vibrato, float randomness,
                    bool fadeOut)
{
    TweenManager* manager = Manager();
    if (manager == nullptr)
    {
        return {};
    }
    struct Path
    {
        Vector3 home = Vector3::Zero();
        // Offsets from home; the first and the last are zero.
        std::vector<Vector3> points;
    };
    auto path = std::make_shared<Path>();
    Transform* t = &transform;
    auto state = std::make_shared<TweenState>();
    state->duration = duration;
    state->ease = Ease::Linear;
    GuardWrites(*state, t);
    // The path is drawn when the delay is over, from the position at that moment. begin runs once,
    // so all loops replay the same path.
    state->begin = [path, t, duration, strength, vibrato, randomness, fadeOut]
    {
        path->home = t->localPosition();
        // Vibrato 10 over 0.45 s gives 4.5, rounded up to 5 segments. With no vibrato or duration
        // there is one segment between two zero points, so nothing moves.
        const int segments =
            std::max(1, static_cast<int>(std::ceil(std::max(0, vibrato) * std::max(0.0f, duration))));
        path->points.assign(1, Vector3::Zero());
        Vector3 direction = Random::OnUnitCircle();
        for (int i = 1; i < segments; ++i)
        {
            // With 5 segments the inner points fade to 0.8, 0.6, 0.4 and 0.2 of the strength.
            const float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(segments) : 1.0f;
            path->points.push_back(direction * (strength * fade));
            const float turn = Random::Range(-randomness, randomness);
            direction = Quaternion::AngleAxis(turn, {0.0f, 0.0f, 1.0f}) * -direction;
        }
        path->points.push_back(Vector3::Zero());
    };
    state->apply = [path, t](float k, int)
    {
        const int segments = static_cast<int>(path->points.size()) - 1;
        if (segments <= 0)
        {
            return;
        }
        const float scaled = std::clamp(k, 0.0f, 1.0f) * static_cast<float>(segments);
        // At k = 0.5 with 5 segments, scaled is 2.5: halfway between points 2 and 3. At k = 1 the
        // index is held at 4, so index + 1 is still the last point, which is zero and returns the
        // transform to home.
        const int index = std::min(segments - 1, static_cast<int>(scaled));
        const Vector3 offset = Vector3::Lerp(path->points[static_cast<std::size_t>(index)],
                                             path->points[static_cast<std::size_t>(index) + 1],
                                             scaled - static_cast<float>(index));
        t->SetLocalPosition(path->home + offset);
    };
    return manager->Add(std::move(state)).SetTarget(transform);
}

Sequence Tweens::NewSequence()
{
    TweenManager* manager = Manager();
    if (manager == nullptr)
    {
        return {};
    }
    auto state = std::make_shared<TweenState>();
    state->isSequence = true;
    return manager->AddSequence(std::move(state));
}

int Tweens::Kill(const TweenKey& key, bool complete)
{
    TweenManager* manager = TweenManager::current();
    // No running engine means no tweens to act on, so the count is 0 and nothing is logged.
    return manager != nullptr ? manager->Kill(key, complete) : 0;
}

int Tweens::Complete(const TweenKey& key)
{
    TweenManager* manager = TweenManager::current();
    return manager != nullptr ? manager->Complete(key) : 0;
}

int Tweens::KillAll(bool complete)
{
    TweenManager* manager = TweenManager::current();
    return manager != nullptr ? manager->KillAll(complete) : 0;
}

int Tweens::activeCount()
{
    TweenManager* manager = TweenManager::current();
    return manager != nullptr ? manager->activeCount() : 0;
}

} // namespace Platform
