#pragma once
// Trigger colliders and kinematic bodies: the shapes whose contacts the
// physics step reports (Physics.h).
//
// Every collider is a trigger: it reports contacts and never pushes.
// Two-dimensional colliders (BoxCollider2D, CircleCollider2D) meet only one
// another, in x and y; three-dimensional ones (BoxCollider, SphereCollider)
// meet only one another, in x, y and z.
//
// Placement, read from the transforms when the step runs:
// - The centre is the object's world position plus the offset scaled by the
//   object's world scale (Transform::lossyScale).
// - A box's size is scaled the same way (absolute values); a circle's or a
//   sphere's radius by the largest absolute scale component of its axes.
// - Rotation does not turn the shapes: boxes stay aligned with the world axes.
// - Shapes are closed: colliders that only touch are in contact.
//
// Bodies: a contact needs a body on at least one side (Rigidbody2D for the
// two-dimensional colliders, Rigidbody for the others), the nearest one on
// the collider's object or its parents that is active and enabled. Bodies
// are kinematic: their transform moves them, nothing else does. Two
// colliders of the same body never meet. A collider finds its body once and
// keeps it until some body turns on or off (added, removed, enabled,
// disabled, its object activated or deactivated) or an object between the
// collider and its body gets another parent.
//
// A collider takes part while it is active and enabled and its object is not
// waiting for destruction. Deactivating it (or destroying it) drops its
// contacts without exit calls; when it is active again it starts without any
// contact history, so a shape still overlapping it is entered afresh.
#include "platform/math/Math.h"
#include "platform/math/Vectors.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <vector>

namespace Platform
{

class GameObject;
class Scene;

// A collider's shape in world space, as the step tests it.
struct ColliderShape
{
    enum class Kind
    {
        Box,
        Round,
    };

    Kind kind = Kind::Box;
    Vector3 centre = Vector3::Zero();
    // Boxes: half the world size on each axis.
    Vector3 halfSize = Vector3::Zero();
    // Circles and spheres.
    float radius = 0.0f;
};

// What the two-dimensional and three-dimensional colliders share.
class ColliderBase : public Component
{
public:
    // The position of this collider's OnCreate among all colliders: the fixed
    // order in which its contacts are reported.
    std::uint64_t creationOrder() const { return serial; }
    // 2 or 3: colliders meet only colliders of the same count.
    virtual int dimensions() const = 0;
    virtual ColliderShape WorldShape() const = 0;
    // The body that carries this collider (see above), or nullptr.
    const Component* AttachedBody() const;
    // Tells every active, enabled component of this object of a contact with
    // other (enter or exit).
    virtual void NotifyContact(ColliderBase& other, bool enter) = 0;

protected:
    ColliderBase() = default;
    // A copy finds its own body and gets its own place in the order.
    ColliderBase(const ColliderBase& other) : Component(other) {}

    // The nearest active, enabled body of this collider's kind, searched afresh.
    virtual const Component* FindBody() const = 0;

    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroy() override;

private:
    // Whether the objects from this one up to the body found (or to the root,
    // when none was) are still the ones it was found through.
    bool BodyPathHolds() const;

    std::uint64_t serial = 0;
    // The body as last found, the count of body changes it was found at, and
    // the objects it was found through.
    mutable const Component* body = nullptr;
    mutable std::uint64_t bodyFoundAt = 0;
    mutable std::vector<const GameObject*> bodyPath;
};

// Bodies tell the colliders when they come and go.
class BodyBase : public Component
{
protected:
    BodyBase() = default;
    BodyBase(const BodyBase& other) : Component(other) {}

    void OnEnabled() override;
    void OnDisabled() override;
};

class Rigidbody2D final : public BodyBase
{
};

class Rigidbody final : public BodyBase
{
};

class Collider2D : public ColliderBase
{
public:
    Vector2 offset;

    int dimensions() const final { return 2; }
    void NotifyContact(ColliderBase& other, bool enter) final;

protected:
    const Component* FindBody() const final;
};

class BoxCollider2D final : public Collider2D
{
public:
    Vector2 size{1.0f, 1.0f};

    ColliderShape WorldShape() const override;
};

class CircleCollider2D final : public Collider2D
{
public:
    float radius = 0.5f;

    ColliderShape WorldShape() const override;
};

class Collider : public ColliderBase
{
public:
    Vector3 offset;

    int dimensions() const final { return 3; }
    void NotifyContact(ColliderBase& other, bool enter) final;

protected:
    const Component* FindBody() const final;
};

class BoxCollider final : public Collider
{
public:
    Vector3 size = Vector3::One();

    ColliderShape WorldShape() const override;
};

class SphereCollider final : public Collider
{
public:
    float radius = 0.5f;

    ColliderShape WorldShape() const override;
};

// Contact hooks. A component that inherits one of these hears the contacts
// of every collider on its own object; other is the collider met (its object
// and tag are other.gameObject()).
class TriggerHandler2D
{
public:
    virtual ~TriggerHandler2D() = default;
    virtual void OnTriggerEnter2D(Collider2D& other) { (void)other; }
    virtual void OnTriggerExit2D(Collider2D& other) { (void)other; }
};

class TriggerHandler3D
{
public:
    virtual ~TriggerHandler3D() = default;
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
};

} // namespace Platform
