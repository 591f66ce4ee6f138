#include "platform/physics/Physics.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <vector>

namespace Platform
{

namespace
{

struct Contact
{
    // Creation orders, first < second.
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    Handle<ColliderBase> a;
    Handle<ColliderBase> b;
};

// The colliders of one dimension count in creation order, and their standing
// contacts ordered by (first, second).
struct World
{
    std::vector<Handle<ColliderBase>> colliders;
    std::vector<Contact> contacts;
};

// What the enter pass reads of one collider, and when it read it.
struct Reading
{
    std::uint64_t stamp = 0;
    ColliderBase* collider = nullptr;
    bool takesPart = false;
    const Component* body = nullptr;
    ColliderShape shape;
};

std::uint64_t lastSerial = 0;

World& WorldOf(int dimensions)
{
    static World worlds[2];
    return worlds[dimensions == 2 ? 0 : 1];
}

std::vector<Contact>::iterator Find(World& world, std::uint64_t first, std::uint64_t second)
{
    const auto at =
        std::lower_bound(world.contacts.begin(), world.contacts.end(), std::pair{first, second},
                         [](const Contact& contact, const std::pair<std::uint64_t, std::uint64_t>& key) {
                             return std::pair{contact.first, contact.second} < key;
                         });
    if (at != world.contacts.end() && at->first == first && at->second == second)
    {
        return at;
    }
    return world.contacts.end();
}

bool TakesPart(const ColliderBase* collider, const Scene& scene)
{
    return collider != nullptr && collider->isActiveAndEnabled() && !collider->isDestroying() &&
           !collider->gameObject().isDestroying() && &collider->scene() == &scene;
}

// At least one side has a body, and not both the same one.
bool Carried(const ColliderBase& a, const ColliderBase& b)
{
    const Component* bodyA = a.AttachedBody();
    const Component* bodyB = b.AttachedBody();
    return (bodyA != nullptr || bodyB != nullptr) && bodyA != bodyB;
}

bool Meet(const ColliderBase& a, const ColliderBase& b)
{
    return Carried(a, b) && Physics::Overlaps(a.WorldShape(), b.WorldShape(), a.dimensions());
}

float Axis(Vector3 v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

bool BoxesOverlap(const ColliderShape& a, const ColliderShape& b, int dimensions)
{
    for (int axis = 0; axis < dimensions; ++axis)
    {
        const float apart = std::abs(Axis(a.centre, axis) - Axis(b.centre, axis));
        if (apart > Axis(a.halfSize, axis) + Axis(b.halfSize, axis))
        {
            return false;
        }
    }
    return true;
}

bool RoundsOverlap(const ColliderShape& a, const ColliderShape& b, int dimensions)
{
    float squared = 0.0f;
    for (int axis = 0; axis < dimensions; ++axis)
    {
        const float apart = Axis(a.centre, axis) - Axis(b.centre, axis);
        squared += apart * apart;
    }
    const float reach = a.radius + b.radius;
    return squared <= reach * reach;
}

bool BoxRoundOverlap(const ColliderShape& box, const ColliderShape& round, int dimensions)
{
    // Distance from the round centre to the nearest point of the box.
    float squared = 0.0f;
    for (int axis = 0; axis < dimensions; ++axis)
    {
        const float centre = Axis(box.centre, axis);
        const float half = Axis(box.halfSize, axis);
        const float point = Axis(round.centre, axis);
        const float apart = std::clamp(point, centre - half, centre + half) - point;
        squared += apart * apart;
    }
    return squared <= round.radius * round.radius;
}

void StepWorld(World& world, Scene& scene)
{
    // Exits, on a copy: handlers may drop or add contacts.
    const std::vector<Contact> standing = world.contacts;
    for (const Contact& contact : standing)
    {
        const auto at = Find(world, contact.first, contact.second);
        if (at == world.contacts.end())
        {
            continue;
        }
        ColliderBase* a = contact.a.Get();
        ColliderBase* b = contact.b.Get();
        if (!TakesPart(a, scene) || !TakesPart(b, scene))
        {
            world.contacts.erase(at);
            continue;
        }
        if (Meet(*a, *b))
        {
            continue;
        }
        world.contacts.erase(at);
        a->NotifyContact(*b, false);
        b->NotifyContact(*a, false);
    }

    // Enters, over the colliders that exist now; each pair is tested when its
    // turn comes. What each collider is (taking part, body, shape) is read
    // once and read again only after a handler has run, since only handlers
    // change the scene during the step.
    std::erase_if(world.colliders, [](const Handle<ColliderBase>& each) { return each.IsGone(); });
    const std::vector<Handle<ColliderBase>> colliders = world.colliders;
    std::vector<Reading> readings(colliders.size());
    std::uint64_t handlersRun = 1;
    auto read = [&](std::size_t at) -> const Reading&
    {
        Reading& reading = readings[at];
        if (reading.stamp != handlersRun)
        {
            reading.stamp = handlersRun;
            reading.collider = colliders[at].Get();
            reading.takesPart = TakesPart(reading.collider, scene);
            if (reading.takesPart)
            {
                reading.body = reading.collider->AttachedBody();
                reading.shape = reading.collider->WorldShape();
            }
        }
        return reading;
    };
    for (std::size_t i = 0; i < colliders.size(); ++i)
    {
        for (std::size_t j = i + 1; j < colliders.size(); ++j)
        {
            const Reading& first = read(i);
            if (!first.takesPart)
            {
                break;
            }
            const Reading& second = read(j);
            const bool carried =
                (first.body != nullptr || second.body != nullptr) && first.body != second.body;
            if (!second.takesPart || !carried ||
                !Physics::Overlaps(first.shape, second.shape, first.collider->dimensions()))
            {
                continue;
            }
            ColliderBase* a = first.collider;
            ColliderBase* b = second.collider;
            if (Find(world, a->creationOrder(), b->creationOrder()) != world.contacts.end())
            {
                continue;
            }
            Contact contact{a->creationOrder(), b->creationOrder(), colliders[i], colliders[j]};
            const auto place = std::upper_bound(
                world.contacts.begin(), world.contacts.end(), contact,
                [](const Contact& left, const Contact& right) {
                    return std::pair{left.first, left.second} < std::pair{right.first, right.second};
                });
            world.contacts.insert(place, contact);
            ++handlersRun;
            a->NotifyContact(*b, true);
            b->NotifyContact(*a, true);
        }
    }
}

} // namespace

void Physics::Step(Scene& scene)
{
    StepWorld(WorldOf(2), scene);
    StepWorld(WorldOf(3), scene);
}

bool Physics::InContact(const ColliderBase& a, const ColliderBase& b)
{
    if (a.dimensions() != b.dimensions())
    {
        return false;
    }
    World& world = WorldOf(a.dimensions());
    const std::uint64_t first = std::min(a.creationOrder(), b.creationOrder());
    const std::uint64_t second = std::max(a.creationOrder(), b.creationOrder());
    return Find(world, first, second) != world.contacts.end();
}

bool Physics::Overlaps(const ColliderShape& a, const ColliderShape& b, int dimensions)
{
    using Kind = ColliderShape::Kind;
    if (a.kind == Kind::Box && b.kind == Kind::Box)
    {
        return BoxesOverlap(a, b, dimensions);
    }
    if (a.kind == Kind::Round && b.kind == Kind::Round)
    {
        return RoundsOverlap(a, b, dimensions);
    }
    return a.kind == Kind::Box ? BoxRoundOverlap(a, b, dimensions) : BoxRoundOverlap(b, a, dimensions);
}

std::uint64_t Physics::Register(ColliderBase& collider)
{
    WorldOf(collider.dimensions()).colliders.emplace_back(&collider);
    return ++lastSerial;
}

void Physics::DropContacts(const ColliderBase& collider)
{
    const std::uint64_t serial = collider.creationOrder();
    std::erase_if(WorldOf(collider.dimensions()).contacts, [serial](const Contact& contact)
                  { return contact.first == serial || contact.second == serial; });
}

void Physics::Unregister(const ColliderBase& collider)
{
    DropContacts(collider);
    std::erase_if(WorldOf(collider.dimensions()).colliders, [&collider](const Handle<ColliderBase>& each)
                  { return each.Get() == &collider || each.IsGone(); });
}

} // namespace Platform
