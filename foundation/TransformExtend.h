#pragma once
// TransformExtend: per-axis access to a scene object's placement, layers,
// children, and the game's stock transform tweens.
//
// "Local" means relative to the parent; angles are in degrees. The tweens
// take a transform that may be missing (nullptr): DoScale, DoMoveZ and
// DoRotateZ then log an error, DoRotate, DoJump and DoShakeScreen do
// nothing. Where a tween "stops the transform's tweens" it kills every
// running tween of that transform first, without their callbacks. Each
// returns the tween it started (an empty handle when it started none).
//
//   DoScale       without autoReverse: to scaleTo in 0.35 x time, in-cubic,
//                 no delay (delayTime is ignored). With autoReverse: stops
//                 the transform's tweens, to scaleTo in 0.35 x time
//                 (in-cubic) after delayTime, then back to 1 in 0.65 x time
//                 (out-cubic). Either way marks the transform changed.
//   DoMoveZ       stops its tweens, sets local z to from; with autoReverse
//                 local z to `to` in 0.7 x time (in-cubic) after delayTime
//                 and back to from in 0.3 x time (out-cubic); without, to
//                 `to` in time (out-cubic) after delayTime; then onDone.
//   DoRotateZ     stops its tweens; to the world angles (0, 0, to) in
//                 0.7 x time, in-out-cubic, after delayTime; then onDone.
//   DoRotate      stops its tweens (resetLocal: local x kept, y and z 0);
//                 turns local z by -360 in time, linear, loops times, each
//                 loop going on from the last; then onDone.
//   DoJump        stops its tweens (resetLocal as DoRotate); local y to
//                 deltaY in time, loops times there and back; then onDone.
//   DoShakeScreen shakes the position for time with strength (vibrato 10,
//                 randomness 90, fading out) after timeDelay; then onDone.
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"

#include <functional>
#include <vector>

class TransformExtend
{
public:
    using Transform = Platform::Transform;
    using Vector3 = Platform::Vector3;

    static float GetPosX(const Transform& t) { return t.position().x; }
    static float GetPosY(const Transform& t) { return t.position().y; }
    static float GetPosZ(const Transform& t) { return t.position().z; }
    static float GetLocalPosX(const Transform& t) { return t.localPosition().x; }
    static float GetLocalPosY(const Transform& t) { return t.localPosition().y; }
    static float GetLocalPosZ(const Transform& t) { return t.localPosition().z; }

    static void SetPosition(Transform& t, Vector3 value) { t.SetPosition(value); }
    static void SetPosition(Transform& t, float x, float y, float z) { t.SetPosition({x, y, z}); }
    static void SetX(Transform& t, float x);
    static void SetY(Transform& t, float y);
    static void SetZ(Transform& t, float z);

    static void SetLocalPosition(Transform& t, Vector3 value) { t.SetLocalPosition(value); }
    static void SetLocalPosition(Transform& t, float x, float y, float z) { t.SetLocalPosition({x, y, z}); }
    static void SetLocalX(Transform& t, float x);
    static void SetLocalY(Transform& t, float y);
    static void SetLocalZ(Transform& t, float z);
    static void AddLocalX(Transform& t, float x) { SetLocalX(t, GetLocalPosX(t) + x); }
    static void AddLocalY(Transform& t, float y) { SetLocalY(t, GetLocalPosY(t) + y); }
    static void AddLocalZ(Transform& t, float z) { SetLocalZ(t, GetLocalPosZ(t) + z); }

    static float GetScaleX(const Transform& t) { return t.localScale().x; }
    static float GetScaleY(const Transform& t) { return t.localScale().y; }
    static float GetScaleZ(const Transform& t) { return t.localScale().z; }
    static void SetScale(Transform& t, float s) { t.SetLocalScale({s, s, s}); }
    static void SetScale(Transform& t, Vector3 value) { t.SetLocalScale(value); }
    static void SetScale(Transform& t, float x, float y, float z) { t.SetLocalScale({x, y, z}); }
    static void SetScaleX(Transform& t, float x);
    static void SetScaleY(Transform& t, float y);
    static void SetScaleZ(Transform& t, float z);

    // World Euler angles, each in [0, 360).
    static Vector3 GetRotation(const Transform& t) { return t.eulerAngles(); }
    // Local Euler angles, z above 180 given as z - 360.
    static Vector3 GetLocalRotation(const Transform& t);
    static float GetRotation2D(const Transform& t) { return t.eulerAngles().z; }
    static float GetLocalRotation2D(const Transform& t) { return t.localEulerAngles().z; }
    static void SetRotation(Transform& t, float x, float y, float z) { t.SetEulerAngles({x, y, z}); }
    static void SetLocalRotation(Transform& t, float x, float y, float z)
    {
        t.SetLocalEulerAngles({x, y, z});
    }
    // Sets Euler z, keeping x and y.
    static void SetRotation2D(Transform& t, float angle);
    static void SetLocalRotation2D(Transform& t, float angle);

    // The object and all its descendants, depth first.
    static void SetLayer(Transform& t, int layer);
    // A new list of the direct children, in order.
    static std::vector<Transform*> GetChilds(const Transform& t);
    // Return every child to the object pool, last child first.
    static Transform& ClearChild(Transform& t);
    static Transform& RecycleChild(Transform& t);

    static Platform::Tween DoScale(Transform* t, float scaleTo, float timeAnimation, float delayTime,
                                   bool autoReverse);
    static Platform::Tween DoMoveZ(Transform* t, float from, float to, float timeAnimation, float delayTime,
                                   bool autoReverse, std::function<void()> onDone);
    static Platform::Tween DoRotateZ(Transform* t, float to, float timeAnimation, float delayTime,
                                     std::function<void()> onDone);
    static Platform::Tween DoRotate(Transform* t, float timeAnimation, int loops,
                                    std::function<void()> onDone, bool resetLocal);
    static Platform::Tween DoJump(Transform* t, float timeAnimation, int loops, float deltaY,
                                  std::function<void()> onDone, bool resetLocal);
    static Platform::Tween DoShakeScreen(Transform* t, float timeAnimation, float strength, float timeDelay,
                                         std::function<void()> onDone);
};
