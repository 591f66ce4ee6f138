/*
 * Carries out the firing rule of contact relays: Setup links a relay to its piece and Trigger, a
 * matching tag leads to Execute, and activation rearms it.
 */
#include "gameplay/Ignite.h"

#include "gameplay/Trigger.h"

void Ignite::Setup(Trigger& t, Controller* c)
{
    relay = Platform::Handle<Trigger>(&t);
    SetController(c);
}

void Ignite::OnEnabled()
{
    isExecuted = false;
}

void Ignite::ExecuteWhenTagged(Platform::Component& other, std::string_view tag)
{
    if (other.gameObject().CompareTag(tag))
    {
        Execute(other.gameObject());
    }
}

void Ignite::Execute(Platform::GameObject& target)
{
    if (onlyOneExecution && isExecuted)
    {
        return;
    }
    Controller* piece = controller();
    Trigger* hub = trigger();
    if (piece == nullptr || !piece->isActive || hub == nullptr)
    {
        return;
    }
    // Noted before the handlers run, so a contact they cause already finds it set.
    isExecuted = true;
    OnExecute.Invoke();
    hub->Execute(*this, target);
}
