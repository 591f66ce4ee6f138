#include "platform/physics/Physics.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>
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

struct Entry
{
    std::uint64_t serial = 0;
    // Read only while `collider` is not gone; it spares locking the handle.
    ColliderBase* raw = nullptr;
    Handle<ColliderBase> collider;
};

// The active, enabled colliders of one dimension count in creation order,
// and their standing contacts ordered by (first, second).
struct World
{
    std::vector<Entry> active;
    std::vector<Contact> contacts;
};

// What the enter pass reads of one collider that takes part.
struct Reading
{
    std::uint64_t serial = 0;
    ColliderBase* collider = nullptr;
    // Cleared when a handler takes the collider out of the step.
    bool takesPart = true;
    const Component* body = nullptr;
    ColliderShape shape;
};

// Two creation orders, first < second: the order of contacts.
using Order = std::pair<std::uint64_t, std::uint64_t>;

// A pair that may meet: indices into the readings, first < second, so in
// creation order.
struct Pair
{
    std::uint32_t first = 0;
    std::uint32_t second = 0;

    bool operator<(const Pair& other) const
    {
        return first != other.first ? first < other.first : second < other.second;
    }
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

// The colliders of the world that take part now, in creation order, among
// those created up to `newest`.
std::vector<Reading> ReadAll(const World& world, const Scene& scene, std::uint64_t newest)
{
    std::vector<Reading> readings;
    readings.reserve(world.active.size());
    for (const Entry& entry : world.active)
    {
        if (entry.serial > newest)
        {
            break;
        }
        ColliderBase* collider = entry.collider.IsGone() ? nullptr : entry.raw;
        if (!TakesPart(collider, scene))
        {
            continue;
        }
        Reading& reading = readings.emplace_back();
        reading.serial = entry.serial;
        reading.collider = collider;
        reading.body = collider->AttachedBody();
        reading.shape = collider->WorldShape();
    }
    return readings;
}

bool SameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool SameShape(const ColliderShape& a, const ColliderShape& b)
{
    return a.kind == b.kind && SameBits(a.centre.x, b.centre.x) && SameBits(a.centre.y, b.centre.y) &&
           SameBits(a.centre.z, b.centre.z) && SameBits(a.halfSize.x, b.halfSize.x) &&
           SameBits(a.halfSize.y, b.halfSize.y) && SameBits(a.halfSize.z, b.halfSize.z) &&
           SameBits(a.radius, b.radius);
}

// Takes what a handler changed into `readings`: colliders that left the step
// are marked. True when the pairs must be found again: a collider joined the
// step or changed its shape or body.
bool TakeChanges(std::vector<Reading>& readings, const std::vector<Reading>& fresh)
{
    bool findPairs = false;
    std::size_t next = 0;
    for (Reading& reading : readings)
    {
        while (next < fresh.size() && fresh[next].serial < reading.serial)
        {
            findPairs = true;
            ++next;
        }
        if (next == fresh.size() || fresh[next].serial != reading.serial)
        {
            reading.takesPart = false;
            continue;
        }
        const Reading& now = fresh[next++];
        findPairs = findPairs || !reading.takesPart || reading.body != now.body ||
                    !SameShape(reading.shape, now.shape);
    }
    return findPairs || next < fresh.size();
}

// The extent of a shape along one axis, a little widened so that rounding
// never makes it miss a pair the exact test finds.
std::pair<float, float> Extent(const ColliderShape& shape, int axis)
{
    const float centre = Axis(shape.centre, axis);
    const float reach = shape.kind == ColliderShape::Kind::Box ? Axis(shape.halfSize, axis) : shape.radius;
    const float slack = (std::fabs(centre) + reach) * 1e-5f;
    return {centre - reach - slack, centre + reach + slack};
}

// At least one side has a body, and not both the same one.
bool Carried(const Reading& a, const Reading& b)
{
    return (a.body != nullptr || b.body != nullptr) && a.body != b.body;
}

// The carried pairs of readings whose extents overlap on the axis along
// which the centres spread furthest, in creation order; with `after`, only
// the pairs that come after it.
std::vector<Pair> FindPairs(const std::vector<Reading>& readings, int dimensions, const Order* after)
{
    int axis = 0;
    float widest = -1.0f;
    for (int each = 0; each < dimensions; ++each)
    {
        float low = std::numeric_limits<float>::infinity();
        float high = -std::numeric_limits<float>::infinity();
        for (const Reading& reading : readings)
        {
            const float centre = Axis(reading.shape.centre, each);
            if (std::isfinite(centre))
            {
                low = std::min(low, centre);
                high = std::max(high, centre);
            }
        }
        if (high - low > widest)
        {
            widest = high - low;
            axis = each;
        }
    }

    struct Span
    {
        float low = 0.0f;
        float high = 0.0f;
        std::uint32_t index = 0;
    };
    std::vector<Span> spans;
    // Shapes without a finite extent (NaN or infinite placements) are paired
    // with every other: the exact test decides.
    std::vector<std::uint32_t> unbounded;
    spans.reserve(readings.size());
    for (std::uint32_t i = 0; i < readings.size(); ++i)
    {
        const auto [low, high] = Extent(readings[i].shape, axis);
        if (std::isfinite(low) && std::isfinite(high))
        {
            spans.push_back({low, high, i});
        }
        else
        {
            unbounded.push_back(i);
        }
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.low < b.low; });

    std::vector<Pair> pairs;
    auto add = [&](std::uint32_t a, std::uint32_t b)
    {
        const Pair pair{std::min(a, b), std::max(a, b)};
        const Reading& first = readings[pair.first];
        const Reading& second = readings[pair.second];
        if (Carried(first, second) && (after == nullptr || *after < Order{first.serial, second.serial}))
        {
            pairs.push_back(pair);
        }
    };
    for (std::size_t i = 0; i < spans.size(); ++i)
    {
        for (std::size_t j = i + 1; j < spans.size() && spans[j].low <= spans[i].high; ++j)
        {
            add(spans[i].index, spans[j].index);
        }
    }
    for (std::size_t u = 0; u < unbounded.size(); ++u)
    {
        for (const Span& span : spans)
        {
            add(unbounded[u], span.index);
        }
        for (std::size_t v = u + 1; v < unbounded.size(); ++v)
        {
            add(unbounded[u], unbounded[v]);
        }
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

void StepWorld(World& world, Scene& scene, int dimensions)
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
    std::erase_if(world.active, [](const Entry& each) { return each.collider.IsGone(); });
    const std::uint64_t newest = lastSerial;
    std::vector<Reading> readings = ReadAll(world, scene, newest);
    std::vector<Pair> pairs = FindPairs(readings, dimensions, nullptr);
    for (std::size_t at = 0; at < pairs.size(); ++at)
    {
        const Pair pair = pairs[at];
        const Reading& first = readings[pair.first];
        const Reading& second = readings[pair.second];
        if (!first.takesPart || !second.takesPart ||
            !Physics::Overlaps(first.shape, second.shape, dimensions))
        {
            continue;
        }
        ColliderBase* a = first.collider;
        ColliderBase* b = second.collider;
        if (Find(world, first.serial, second.serial) != world.contacts.end())
        {
            continue;
        }
        Contact contact{first.serial, second.serial, a->handle<ColliderBase>(), b->handle<ColliderBase>()};
        const auto place = std::upper_bound(
            world.contacts.begin(), world.contacts.end(), contact,
            [](const Contact& left, const Contact& right) {
                return std::pair{left.first, left.second} < std::pair{right.first, right.second};
            });
        world.contacts.insert(place, contact);
        a->NotifyContact(*b, true);
        b->NotifyContact(*a, true);

        std::vector<Reading> fresh = ReadAll(world, scene, newest);
        if (TakeChanges(readings, fresh))
        {
            // The pairs still to come, from the placements the handlers left.
            const Order met{first.serial, second.serial};
            readings = std::move(fresh);
            pairs = FindPairs(readings, dimensions, &met);
            at = static_cast<std::size_t>(-1);
        }
    }
}

} // namespace

void Physics::Step(Scene& scene)
{
    StepWorld(WorldOf(2), scene, 2);
    StepWorld(WorldOf(3), scene, 3);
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
    (void)collider;
    return ++lastSerial;
}

void Physics::Activate(ColliderBase& collider)
{
    std::vector<Entry>& active = WorldOf(collider.dimensions()).active;
    const std::uint64_t serial = collider.creationOrder();
    const auto place = std::lower_bound(active.begin(), active.end(), serial,
                                        [](const Entry& each, std::uint64_t s) { return each.serial < s; });
    if (place == active.end() || place->serial != serial)
    {
        active.insert(place, Entry{serial, &collider, collider.handle<ColliderBase>()});
    }
}

void Physics::Deactivate(const ColliderBase& collider)
{
    const std::uint64_t serial = collider.creationOrder();
    World& world = WorldOf(collider.dimensions());
    std::erase_if(world.contacts, [serial](const Contact& contact)
                  { return contact.first == serial || contact.second == serial; });
    std::erase_if(world.active,
                  [serial](const Entry& each) { return each.serial == serial || each.collider.IsGone(); });
}

void Physics::Unregister(const ColliderBase& collider)
{
    Deactivate(collider);
}

} // namespace Platform
