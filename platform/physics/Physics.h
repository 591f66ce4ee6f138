#pragma once
// Physics: the trigger contacts of one frame.
//
// The engine runs Physics::Step once per frame, in the physics phase of
// Engine::Step (after the pending OnStarts, before input and OnFrame), on
// the transforms as the previous frame left them. The step works on the
// two-dimensional colliders first, then on the three-dimensional ones; for
// each:
//  1. Exits: every contact that stands from an earlier step and whose two
//     colliders no longer meet (the shapes are apart, or no side has a body
//     any more) ends, and each side hears OnTriggerExit2D / OnTriggerExit.
//  2. Enters: every pair of colliders that meets and had no contact becomes
//     one, and each side hears OnTriggerEnter2D / OnTriggerEnter.
// Within each list contacts go in creation order of the colliders: by the
// earlier-created collider of the pair, then by the other. The
// earlier-created side hears a contact first, then the other side. A side
// hears it through every active, enabled component of the collider's object
// that inherits the matching handler (Collider.h), in component order, with
// the other collider as the argument.
//
// Handlers run synchronously inside the step and may change anything: move,
// deactivate, destroy or create objects. Every contact is tested when its
// turn comes, so later contacts of the same step see the change (a collider
// deactivated by a handler meets nothing more); colliders created during the
// step take part from the next one.
//
// Fast colliders: contacts are tested at the placements of each step, not
// along the way between two steps, so a collider can pass through another
// without a contact. The rule that rules this out: along their relative
// travel, two colliders that must meet move apart by no more, per frame, than
// the sum of their sizes in that direction (the full box sides or circle
// diameters). The set of relative positions at which they overlap is then
// longer than one frame's travel, and some step lands in it. At 60 frames
// per second a character circle of radius 0.5 meeting a piece of depth 1 may
// travel up to 2 units per frame, 120 units per second.
//
// An exception thrown by a handler is logged as an exception and the step
// goes on.
//
// Cost: only colliders that take part are visited, so deactivated pooled
// ones cost nothing. The enters come from a sort and sweep along the axis on
// which the colliders lie furthest apart, then go in the order above; after
// a handler has moved, shown or hidden a collider, the pairs still to come
// are found again from the new placements. A step over n colliders spread
// out along the road takes n log n.
#include "platform/physics/Collider.h"

namespace Platform
{

class Scene;

class Physics
{
public:
    // One physics step over the colliders of the scene (see above).
    static void Step(Scene& scene);

    // Whether the two colliders are in contact now.
    static bool InContact(const ColliderBase& a, const ColliderBase& b);

    // Whether two world shapes overlap in the first dimensions axes (2 or 3).
    static bool Overlaps(const ColliderShape& a, const ColliderShape& b, int dimensions);

private:
    friend class ColliderBase;
    // When the collider is created: its place in the order.
    static std::uint64_t Register(ColliderBase& collider);
    // When it becomes active and enabled, and when it stops being so (its
    // contacts end without exit calls).
    static void Activate(ColliderBase& collider);
    static void Deactivate(const ColliderBase& collider);
    static void Unregister(const ColliderBase& collider);
};

} // namespace Platform
