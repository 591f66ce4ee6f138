/*
 * Sorts a fired relay by runtime type, raises the matching static event, then invokes the
 * scene-bound one if a manager is registered.
 */
#include "gameplay/TriggerManager.h"

void TriggerManager::OnCreate()
{
    liveInstance = this;
}

void TriggerManager::OnDestroy()
{
    // An older manager destroyed after a newer one was created must not clear the newer
    // registration.
    if (liveInstance == this)
    {
        liveInstance = nullptr;
    }
}

void TriggerManager::Execute(Ignite* current, Platform::GameObject& target)
{
    if (current == nullptr)
    {
        return;
    }
    TriggerManager* relay = liveInstance;
    // The casts also accept derived types, and the first match wins, so one relay raises one kind
    // of event.
    if (dynamic_cast<IgnitePlayerMainEnter2D*>(current) != nullptr)
    {
        OnPlayerMainEnter.Raise(current->controller(), &target);
        if (relay != nullptr)
        {
            relay->OnPlayerMainEnterEvent.Invoke();
        }
    }
    else if (dynamic_cast<IgnitePlayerMainExit2D*>(current) != nullptr)
    {
        OnPlayerMainExit.Raise(current->controller());
        if (relay != nullptr)
        {
            relay->OnPlayerMainExitEvent.Invoke();
        }
    }
    else if (dynamic_cast<IgnitePlayerSubEnter2D*>(current) != nullptr)
    {
        OnPlayerSubEnter.Raise(current->controller());
        if (relay != nullptr)
        {
            relay->OnPlayerSubEnterEvent.Invoke();
        }
    }
}
