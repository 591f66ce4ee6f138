#pragma once
// The placement of a scene object: position, rotation and scale relative to
// its parent object (local), and the same in the world, through the chain of
// parents. Every GameObject has exactly one Transform, for its whole life.
//
// World placement composes scale, then rotation, then translation at each
// level (no skew). Setting any value marks this transform and every
// transform below it as changed (hasChanged); only code clears the flag.
#include "platform/math/Math.h"

namespace Platform
{

class GameObject;

class Transform
{
public:
    explicit Transform(GameObject& owner) : owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner; }
    // The parent object's transform; nullptr for a root object.
    Transform* parent() const;

    Vector3 localPosition() const { return localPos; }
    void SetLocalPosition(Vector3 value);
    Vector3 position() const;
    void SetPosition(Vector3 value);

    Quaternion localRotation() const { return localRot; }
    void SetLocalRotation(Quaternion value);
    Quaternion rotation() const;
    void SetRotation(Quaternion value);

    // Euler angles in degrees, each read back in [0, 360).
    Vector3 localEulerAngles() const { return localRot.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }

    Vector3 localScale() const { return localScl; }
    void SetLocalScale(Vector3 value);
    // The world scale, as the product of the scales up the chain.
    Vector3 lossyScale() const;

    // From this transform's local space to the world, and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    bool hasChanged() const { return changed; }
    void SetHasChanged(bool value) { changed = value; }

    // Copies the local values (used when cloning an object).
    void CopyLocalFrom(const Transform& other);

private:
    friend class GameObject;
    void MarkChanged();

    GameObject* owner = nullptr;
    Vector3 localPos = Vector3::Zero();
    Quaternion localRot = Quaternion::Identity();
    Vector3 localScl = Vector3::One();
    bool changed = false;
};

} // namespace Platform
