/*
 * Passes a component's requests on to its owning object's scene: flag changes go to the scene
 * itself, routine calls to its scheduler with this component as host.
 */
#include "platform/scene/Component.h"

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace Platform
{

Transform& Component::transform() const
{
    return owner->transform();
}

Scene& Component::scene() const
{
    return owner->scene();
}

bool Component::canRunRoutines() const
{
    // The null test must stay first, as the later terms dereference owner.
    return owner != nullptr && created && enabledSelf && !destroyQueued && !owner->isDestroying() &&
           owner->activeInHierarchy();
}

void Component::SetEnabled(bool value)
{
    if (enabledSelf == value)
    {
        return;
    }
    // Stored before the scene is told, so canRunRoutines already reads the new value during
    // EnabledChanged, and a nested call with the same value returns early.
    enabledSelf = value;
    if (owner != nullptr)
    {
        owner->scene().EnabledChanged(*this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine)
{
    // A routine needs a live host; one on an inactive or dying object would
    // be stopped at once anyway.
    if (!canRunRoutines())
    {
        Log::Warning("StartRoutine: the host on '" + (owner != nullptr ? owner->name() : std::string("?")) +
                     "' is not active; the routine does not start");
        // The routine, held by value, is dropped unrun here.
        return {};
    }
    return owner->scene().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& routine)
{
    // Needs only an owner, not canRunRoutines, so a host already turned off can still ask for a
    // stop.
    if (owner != nullptr)
    {
        owner->scene().routines().Stop(*this, routine);
    }
}

void Component::StopAllRoutines()
{
    if (owner != nullptr)
    {
        owner->scene().routines().StopAll(*this);
    }
}

} // namespace Platform
