/*
 * Changes placements one axis at a time and builds the stock tweens from those setters or from the
 * platform's ready-made ones. The tween methods turn away a null transform first; those that take
 * over the transform then kill its running tweens before they set a start value, so an old tween
 * cannot overwrite it. Sequences and tweens made from a getter and a setter are given the
 * transform as their target, which ties them to it for a later kill. Clearing children goes
 * through the object pool.
 */
#include "foundation/TransformExtend.h"

#include "gameplay/ObjectPool.h"
#include "platform/core/Log.h"

using Platform::Ease;
using Platform::Transform;
using Platform::Tween;
using Platform::Tweens;
using Platform::Vector3;

namespace
{

// A missing transform has no name to report, so the name in the message is
// empty.
void LogMissing(const char* operation)
{
    Platform::Log::Error(std::string("[TransformExtend] ") + operation + ":  NULL");
}

// Moves the local z alone, so a tween of x or y may run beside it.
Tween LocalZTo(Transform& t, float to, float duration)
{
    Transform* place = &t;
    return Tweens::To([place] { return place->localPosition().z; },
                      [place](float z) { TransformExtend::SetLocalZ(*place, z); }, to, duration)
        .SetTarget(t);
}

void ResetLocalYZ(Transform& t)
{
    // Clearing z gives a turn or jump an upright start, whatever angle a killed tween left behind.
    const Vector3 angles = t.localEulerAngles();
    t.SetLocalEulerAngles({angles.x, 0.0f, 0.0f});
}

} // namespace

// Reads the full position back first, so the axes not named keep their current values. The other
// setters of one axis follow the same pattern for local position and scale.
void TransformExtend::SetX(Transform& t, float x)
{
    Vector3 p = t.position();
    p.x = x;
    t.SetPosition(p);
}

void TransformExtend::SetY(Transform& t, float y)
{
    Vector3 p = t.position();
    p.y = y;
    t.SetPosition(p);
}

void TransformExtend::SetZ(Transform& t, float z)
{
    Vector3 p = t.position();
    p.z = z;
    t.SetPosition(p);
}

void TransformExtend::SetLocalX(Transform& t, float x)
{
    Vector3 p = t.localPosition();
    p.x = x;
    t.SetLocalPosition(p);
}

void TransformExtend::SetLocalY(Transform& t, float y)
{
    Vector3 p = t.localPosition();
    p.y = y;
    t.SetLocalPosition(p);
}

void TransformExtend::SetLocalZ(Transform& t, float z)
{
    Vector3 p = t.localPosition();
    p.z = z;
    t.SetLocalPosition(p);
}

void TransformExtend::SetScaleX(Transform& t, float x)
{
    Vector3 s = t.localScale();
    s.x = x;
    t.SetLocalScale(s);
}

void TransformExtend::SetScaleY(Transform& t, float y)
{
    Vector3 s = t.localScale();
    s.y = y;
    t.SetLocalScale(s);
}

void TransformExtend::SetScaleZ(Transform& t, float z)
{
    Vector3 s = t.localScale();
    s.z = z;
    t.SetLocalScale(s);
}

Vector3 TransformExtend::GetLocalRotation(const Transform& t)
{
    // Only z is folded, to give small clockwise turns as negative angles: 350 becomes -10 and 90
    // stays 90, while x and y are returned as read.
    Vector3 angles = t.localEulerAngles();
    // A half turn read back from a rotation may come out a hair above 180;
    // it stays a half turn rather than flipping to -180.
    if (angles.z > 180.0f + 1e-3f)
    {
        angles.z -= 360.0f;
    }
    return angles;
}

void TransformExtend::SetRotation2D(Transform& t, float angle)
{
    const Vector3 angles = t.eulerAngles();
    t.SetEulerAngles({angles.x, angles.y, angle});
}

void TransformExtend::SetLocalRotation2D(Transform& t, float angle)
{
    const Vector3 angles = t.localEulerAngles();
    t.SetLocalEulerAngles({angles.x, angles.y, angle});
}

void TransformExtend::SetLayer(Transform& t, int layer)
{
    t.gameObject().VisitTree([layer](Platform::GameObject& each) { each.SetLayer(layer); });
}

std::vector<Transform*> TransformExtend::GetChilds(const Transform& t)
{
    const Platform::GameObject& object = t.gameObject();
    std::vector<Transform*> result;
    result.reserve(object.childCount());
    for (std::size_t i = 0; i < object.childCount(); ++i)
    {
        result.push_back(&object.GetChild(i).transform());
    }
    return result;
}

Transform& TransformExtend::ClearChild(Transform& t)
{
    // Last first: each return takes the child out of this list.
    const auto children = GetChilds(t);
    // The loop walks pointers gathered beforehand, so its iterators stay valid while the object's
    // own child list shrinks.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
    {
        ObjectPoolExtensions::Recycle((*child)->gameObject());
    }
    return t;
}

Transform& TransformExtend::RecycleChild(Transform& t)
{
    // A child's transform and its object are one thing here.
    return ClearChild(t);
}

Tween TransformExtend::DoScale(Transform* t, float scaleTo, float timeAnimation, float delayTime,
                               bool autoReverse)
{
    if (t == nullptr)
    {
        LogMissing("DoScale");
        return {};
    }
    t->SetHasChanged(true);
    const Vector3 to{scaleTo, scaleTo, scaleTo};
    if (!autoReverse)
    {
        return Tweens::Scale(*t, to, 0.35f * timeAnimation).SetEase(Ease::InCubic);
    }
    // Only the two-way form clears earlier tweens; the one-way form above has already returned and
    // leaves them running.
    Tweens::Kill(t);
    Platform::Sequence sequence = Tweens::NewSequence();
    // The return goes to a scale of 1, not to the scale found at the start. With a time of 0.25
    // and a delay of 0.01 it waits 0.01 s, grows for 0.0875 s and shrinks for 0.1625 s, 0.26 s in
    // all.
    sequence.Append(Tweens::Scale(*t, to, 0.35f * timeAnimation).SetEase(Ease::InCubic).SetDelay(delayTime))
        .Append(Tweens::Scale(*t, Vector3::One(), 0.65f * timeAnimation).SetEase(Ease::OutCubic));
    sequence.SetTarget(*t);
    return sequence;
}

Tween TransformExtend::DoMoveZ(Transform* t, float from, float to, float timeAnimation, float delayTime,
                               bool autoReverse, std::function<void()> onDone)
{
    if (t == nullptr)
    {
        LogMissing("DoMoveZ");
        return {};
    }
    Tweens::Kill(t);
    // Takes effect at once, so the object already stands at from while delayTime runs. It must
    // follow the kill, or a running z tween could move it away again.
    SetLocalZ(*t, from);
    if (!autoReverse)
    {
        return LocalZTo(*t, to, timeAnimation)
            .SetEase(Ease::OutCubic)
            .SetDelay(delayTime)
            .OnComplete(std::move(onDone));
    }
    Platform::Sequence sequence = Tweens::NewSequence();
    sequence.Append(LocalZTo(*t, to, 0.7f * timeAnimation).SetEase(Ease::InCubic).SetDelay(delayTime))
        .Append(LocalZTo(*t, from, 0.3f * timeAnimation).SetEase(Ease::OutCubic));
    // The callback sits on the sequence, not on its parts, so onDone waits until z is back at
    // from.
    sequence.SetTarget(*t).OnComplete(std::move(onDone));
    return sequence;
}

Tween TransformExtend::DoRotateZ(Transform* t, float to, float timeAnimation, float delayTime,
                                 std::function<void()> onDone)
{
    if (t == nullptr)
    {
        LogMissing("DoRotateZ");
        return {};
    }
    Tweens::Kill(t);
    // The turn fills only part of the requested time: with 1 s it lasts 0.7 s after the delay. The
    // target also takes world x and y to 0, so a tilt on those axes is lost.
    return Tweens::Rotate(*t, {0.0f, 0.0f, to}, 0.7f * timeAnimation)
        .SetEase(Ease::InOutCubic)
        .SetDelay(delayTime)
        .OnComplete(std::move(onDone));
}

Tween TransformExtend::DoRotate(Transform* t, float timeAnimation, int loops, std::function<void()> onDone,
                                bool resetLocal)
{
    if (t == nullptr)
    {
        return {};
    }
    Tweens::Kill(t);
    if (resetLocal)
    {
        ResetLocalYZ(*t);
    }
    // Linear easing keeps the speed even where one turn meets the next, and incremental looping
    // adds the turns up: three loops make -1080 degrees. onDone follows the last loop.
    return Tweens::RotateLocalBy(*t, {0.0f, 0.0f, -360.0f}, timeAnimation)
        .SetEase(Ease::Linear)
        .SetLoops(loops, Platform::LoopType::Incremental)
        .OnComplete(std::move(onDone));
}

Tween TransformExtend::DoJump(Transform* t, float timeAnimation, int loops, float deltaY,
                              std::function<void()> onDone, bool resetLocal)
{
    if (t == nullptr)
    {
        return {};
    }
    Tweens::Kill(t);
    if (resetLocal)
    {
        ResetLocalYZ(*t);
    }
    Transform* place = t;
    // deltaY is the local height to reach, not an amount added to the present one: from a local y
    // of 2 with deltaY 5 the object goes to 5, not 7.
    return Tweens::To([place] { return place->localPosition().y; },
                      [place](float y) { SetLocalY(*place, y); }, deltaY, timeAnimation)
        .SetTarget(*t)
        .SetLoops(loops, Platform::LoopType::Yoyo)
        .OnComplete(std::move(onDone));
}

Tween TransformExtend::DoShakeScreen(Transform* t, float timeAnimation, float strength, float timeDelay,
                                     std::function<void()> onDone)
{
    if (t == nullptr)
    {
        return {};
    }
    // No kill comes first, so other tweens of this transform go on during the shake.
    return Tweens::Shake(*t, timeAnimation, strength, 10, 90.0f, true)
        .SetDelay(timeDelay)
        .OnComplete(std::move(onDone));
}
