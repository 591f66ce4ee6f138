/*
 * Connects a road piece's relays to its controller at creation, then forwards each fired relay to
 * the static TriggerManager.
 */
#include "gameplay/Trigger.h"

#include "gameplay/TriggerManager.h"
#include "platform/core/Log.h"

void Trigger::OnCreate()
{
    // Cleared before the checks, so an early return leaves an empty list.
    ignites.clear();
    controller = Platform::Handle<Controller>(GetComponent<Controller>());
    if (!controller)
    {
        Platform::Log::Error("Please add any component component..");
        return;
    }
    const std::vector<Ignite*> found = gameObject().GetComponentsInChildren<Ignite>();
    if (found.empty())
    {
        Platform::Log::Error("Please add any ignite component..");
        return;
    }
    for (Ignite* ignite : found)
    {
        ignites.emplace_back(ignite);
        // The check above guarantees a non-null controller here.
        ignite->Setup(*this, controller.Get());
    }
}

void Trigger::Execute(Ignite& current, Platform::GameObject& target)
{
    TriggerManager::Execute(&current, target);
}
