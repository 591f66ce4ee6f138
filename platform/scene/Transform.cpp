#include "platform/scene/Transform.h"

#include "platform/scene/GameObject.h"

namespace Platform
{

namespace
{

// Componentwise 1/v, with 0 for a zero component so a flattened parent does
// not produce infinities.
Vector3 Reciprocal(Vector3 v)
{
    auto inverse = [](float value)
    {
        return value == 0.0f ? 0.0f : 1.0f / value;
    };
    return {inverse(v.x), inverse(v.y), inverse(v.z)};
}

} // namespace

Transform* Transform::parent() const
{
    GameObject* up = owner->parent();
    return up != nullptr ? &up->transform() : nullptr;
}

void Transform::SetLocalPosition(Vector3 value)
{
    localPos = value;
    MarkChanged();
}

Vector3 Transform::position() const
{
    const Transform* up = parent();
    return up != nullptr ? up->TransformPoint(localPos) : localPos;
}

void Transform::SetPosition(Vector3 value)
{
    const Transform* up = parent();
    SetLocalPosition(up != nullptr ? up->InverseTransformPoint(value) : value);
}

void Transform::SetLocalRotation(Quaternion value)
{
    localRot = value;
    MarkChanged();
}

Quaternion Transform::rotation() const
{
    const Transform* up = parent();
    return up != nullptr ? up->rotation() * localRot : localRot;
}

void Transform::SetRotation(Quaternion value)
{
    const Transform* up = parent();
    SetLocalRotation(up != nullptr ? Quaternion::Inverse(up->rotation()) * value : value);
}

void Transform::SetLocalScale(Vector3 value)
{
    localScl = value;
    MarkChanged();
}

Vector3 Transform::lossyScale() const
{
    const Transform* up = parent();
    return up != nullptr ? Vector3::Scale(up->lossyScale(), localScl) : localScl;
}

Vector3 Transform::TransformPoint(Vector3 local) const
{
    // Scale, rotate and move by this level, then hand on to the parent.
    const Vector3 inParent = localPos + localRot * Vector3::Scale(localScl, local);
    const Transform* up = parent();
    return up != nullptr ? up->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const
{
    const Transform* up = parent();
    const Vector3 inParent = up != nullptr ? up->InverseTransformPoint(world) : world;
    return Vector3::Scale(Reciprocal(localScl), Quaternion::Inverse(localRot) * (inParent - localPos));
}

void Transform::CopyLocalFrom(const Transform& other)
{
    localPos = other.localPos;
    localRot = other.localRot;
    localScl = other.localScl;
    MarkChanged();
}

void Transform::MarkChanged()
{
    // Moving a parent moves everything below it. A plain walk: this runs on
    // every move and changes no part of the tree.
    auto mark = [](auto& self, GameObject& object) -> void
    {
        object.place.changed = true;
        for (const auto& child : object.children)
        {
            self(self, *child);
        }
    };
    mark(mark, *owner);
}

} // namespace Platform
