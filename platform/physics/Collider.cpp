/*
 * Connects colliders and bodies to the physics step. Lifecycle hooks register a collider with
 * Physics and switch it on and off; WorldShape computes its shape from the current transform at
 * each call, and NotifyContact passes a contact on to the handlers on its object. AttachedBody
 * keeps its search result, which stays valid only while the shared bodyChanges counter and the
 * chain of parents are unchanged. Bodies take part by raising that counter, which makes each
 * collider search again when next asked.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

namespace Platform
{

namespace
{

// How many times a body has turned on or off: a body found before the last
// change may no longer be the nearest one.
std::uint64_t bodyChanges = 1;

Vector3 Absolute(Vector3 v)
{
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// The nearest active, enabled body of type Body on the object or its parents.
template <typename Body> const Component* NearestBody(const GameObject& object)
{
    for (const GameObject* each = &object; each != nullptr; each = each->parent())
    {
        // A disabled body does not end the search: the next one on the same object is tried, then
        // the parents.
        for (const Body* body : each->GetComponents<Body>())
        {
            if (body->isActiveAndEnabled())
            {
                return body;
            }
        }
    }
    return nullptr;
}

// Calls hook on every active, enabled handler component of the object, in
// component order. Handles, because a handler may add or destroy components.
template <typename Handler, typename Other>
void Notify(GameObject& object, Other& other, void (Handler::*hook)(Other&))
{
    std::vector<Handle<Component>> receivers;
    receivers.reserve(object.componentCount());
    // The list is complete before the first hook runs, so components added by a handler do not
    // hear of this contact.
    for (std::size_t i = 0; i < object.componentCount(); ++i)
    {
        receivers.emplace_back(&object.GetComponentAt(i));
    }
    for (const auto& receiver : receivers)
    {
        Component* component = receiver.Get();
        // Checked right before each call, as an earlier handler may have destroyed or disabled
        // this component.
        if (component == nullptr || !component->isActiveAndEnabled())
        {
            continue;
        }
        auto* handler = dynamic_cast<Handler*>(component);
        if (handler == nullptr)
        {
            continue;
        }
        // Caught per handler, so that one that throws does not keep the contact from the others.
        try
        {
            (handler->*hook)(other);
        }
        catch (const std::exception& error)
        {
            Log::Exception("Trigger contact on '" + object.name() + "': " + error.what());
        }
        catch (...)
        {
            Log::Exception("Trigger contact on '" + object.name() + "': unknown exception");
        }
    }
}

ColliderShape Box(const Transform& place, Vector3 offset, Vector3 size)
{
    const Vector3 scale = place.lossyScale();
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    // The offset keeps the sign of the scale while the size drops it. With x scale -2, offset 1
    // and size 1, the centre moves by -2 and the half size is 1.
    shape.centre = place.position() + Vector3::Scale(scale, offset);
    shape.halfSize = Absolute(Vector3::Scale(scale, size)) * 0.5f;
    return shape;
}

// largestScale must not be negative; both callers take it from absolute values.
ColliderShape Round(const Transform& place, Vector3 offset, float radius, float largestScale)
{
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Round;
    shape.centre = place.position() + Vector3::Scale(place.lossyScale(), offset);
    shape.radius = std::fabs(radius) * largestScale;
    return shape;
}

} // namespace

void ColliderBase::OnCreate()
{
    serial = Physics::Register(*this);
}

void ColliderBase::OnEnabled()
{
    Physics::Activate(*this);
}

void ColliderBase::OnDisabled()
{
    Physics::Deactivate(*this);
}

void ColliderBase::OnDestroy()
{
    Physics::Unregister(*this);
}

const Component* ColliderBase::AttachedBody() const
{
    // bodyFoundAt starts at 0 and bodyChanges at 1, so the first call always searches. "No body"
    // is kept as a result too.
    if (bodyFoundAt == bodyChanges && BodyPathHolds())
    {
        return body;
    }
    body = FindBody();
    bodyFoundAt = bodyChanges;
    bodyPath.clear();
    const GameObject* last = body != nullptr ? &body->gameObject() : nullptr;
    for (const GameObject* each = &gameObject(); each != nullptr; each = each->parent())
    {
        bodyPath.push_back(each);
        // The path stops at the body's object, as a new parent above it cannot change which body
        // is nearest.
        if (each == last)
        {
            break;
        }
    }
    return body;
}

bool ColliderBase::BodyPathHolds() const
{
    const GameObject* each = &gameObject();
    for (const GameObject* expected : bodyPath)
    {
        // Past the root, each is null and differs from any stored object, so the loop returns
        // before it would call parent() on null. For a path C, B, A with the body on A, moving B
        // under D fails at the third step.
        if (each != expected)
        {
            return false;
        }
        each = each->parent();
    }
    // Without a body the path ran to the root, which must still be one.
    return body != nullptr || each == nullptr;
}

void BodyBase::OnEnabled()
{
    // One counter serves both kinds of body, so a Rigidbody turning on also makes two-dimensional
    // colliders search again.
    ++bodyChanges;
}

void BodyBase::OnDisabled()
{
    ++bodyChanges;
}

const Component* Collider2D::FindBody() const
{
    return NearestBody<Rigidbody2D>(gameObject());
}

void Collider2D::NotifyContact(ColliderBase& other, bool enter)
{
    // The cast is unchecked: the caller must pair only colliders with equal dimensions().
    auto& met = static_cast<Collider2D&>(other);
    Notify<TriggerHandler2D>(
        gameObject(), met, enter ? &TriggerHandler2D::OnTriggerEnter2D : &TriggerHandler2D::OnTriggerExit2D);
}

ColliderShape BoxCollider2D::WorldShape() const
{
    return Box(transform(), {offset.x, offset.y, 0.0f}, {size.x, size.y, 0.0f});
}

ColliderShape CircleCollider2D::WorldShape() const
{
    const Vector3 scale = Absolute(transform().lossyScale());
    // The z scale is left out: scale (-3, 2, 5) and radius 0.5 give 1.5 here, where a sphere would
    // get 2.5.
    return Round(transform(), {offset.x, offset.y, 0.0f}, radius, std::max(scale.x, scale.y));
}

const Component* Collider::FindBody() const
{
    return NearestBody<Rigidbody>(gameObject());
}

void Collider::NotifyContact(ColliderBase& other, bool enter)
{
    // Needs a three-dimensional collider as other, for the same reason as in Collider2D.
    auto& met = static_cast<Collider&>(other);
    Notify<TriggerHandler3D>(gameObject(), met,
                             enter ? &TriggerHandler3D::OnTriggerEnter : &TriggerHandler3D::OnTriggerExit);
}

ColliderShape BoxCollider::WorldShape() const
{
    return Box(transform(), offset, size);
}

ColliderShape SphereCollider::WorldShape() const
{
    const Vector3 scale = Absolute(transform().lossyScale());
    return Round(transform(), offset, radius, std::max({scale.x, scale.y, scale.z}));
}

} // namespace Platform
