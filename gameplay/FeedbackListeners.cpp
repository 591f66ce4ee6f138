/*
 * Connects feedback states to scene events by two routes: listeners subscribed to the bus react to
 * whatever is sent there, while handlers are run directly by the manager on their own object,
 * which can then pass the state on to the bus. Delayed events go through
 * FeedbackManager::DelayCall, so a positive delay needs a live bus and a delay of zero or less
 * runs inside the call. Subscriptions capture a raw this, so they have to be removed before the
 * component goes.
 */
#include "gameplay/FeedbackListeners.h"

#include "platform/scene/GameObject.h"

namespace
{

// Invokes the event after the delay, unless its component is gone by then.
template <typename Owner> void InvokeLater(Owner& owner, float delay, FeedbackStateEvent Owner::*event)
{
    // The lambda can outlive this call by the whole delay, so it holds a handle and looks the
    // owner up on expiry; a captured reference could dangle.
    Platform::Handle<Owner> self(&owner);
    FeedbackManager::DelayCall(delay,
                               [self, event]
                               {
                                   if (Owner* alive = self.Get())
                                   {
                                       (alive->*event).Invoke();
                                   }
                               });
}

} // namespace

void FeedbackListener::OnEnabled()
{
    subscription = FeedbackManager::onFeedbackListener.Add([this](FeedbackState fs)
                                                           { FeedbackManager_OnFeedbackListener(fs); });
}

void FeedbackListener::OnDisabled()
{
    FeedbackManager::onFeedbackListener.Remove(subscription);
    subscription = 0;
}

void FeedbackListener::FeedbackManager_OnFeedbackListener(FeedbackState fs)
{
    if (fs == feedbackState)
    {
        // Each matching state starts its own wait, so two sends within one delay invoke the events
        // twice. Disabling the listener stops new states but does not cancel a wait already
        // started.
        InvokeLater(*this, delay, &FeedbackListener::listenEvents);
    }
}

void FeedbackListenerManager::OnStart()
{
    subscription = FeedbackManager::onFeedbackListener.Add([this](FeedbackState fs)
                                                           { FeedbackManager_OnFeedbackListener(fs); });
}

void FeedbackListenerManager::OnDestroy()
{
    FeedbackManager::onFeedbackListener.Remove(subscription);
}

void FeedbackListenerManager::FeedbackManager_OnFeedbackListener(FeedbackState fs)
{
    switch (fs)
    {
    case FeedbackState::ActionPerfect:
        OnActionPerfect.Invoke();
        break;
    case FeedbackState::ActionNormal:
        OnActionNormal.Invoke();
        break;
    case FeedbackState::ActionMiss:
        OnActionMiss.Invoke();
        break;
    case FeedbackState::InRange:
        OnInRange.Invoke();
        break;
    case FeedbackState::Checkpoint_1:
        OnCheckpoint_1.Invoke();
        break;
    case FeedbackState::Checkpoint_2:
        OnCheckpoint_2.Invoke();
        break;
    case FeedbackState::Checkpoint_3:
        OnCheckpoint_3.Invoke();
        break;
    case FeedbackState::ActionHit:
        OnActionHit.Invoke();
        break;
    // With no default label, compilers that check enum switches can warn when a newly added state
    // has no case.
    case FeedbackState::Start:
    case FeedbackState::End:
    case FeedbackState::EndOfCombo:
        break;
    }
}

void FeedbackHandler::Handle()
{
    InvokeLater(*this, delay, &FeedbackHandler::handleEvents);
}

void FeedbackHandlerManager::OnCreate()
{
    allHandlers.clear();
    for (FeedbackHandler* handler : gameObject().GetComponents<FeedbackHandler>())
    {
        // The state is read once, as the grouping key, so a handler whose feedbackState changes
        // later stays in its old group until the lists are rebuilt.
        allHandlers[handler->feedbackState].emplace_back(handler);
    }
}

void FeedbackHandlerManager::HandleAll(FeedbackState fs)
{
    // Using find keeps a state without handlers from gaining an empty list, as indexing the map
    // would.
    const auto found = allHandlers.find(fs);
    if (found == allHandlers.end())
    {
        return;
    }
    // A copy: a handler's event may rebuild the lists.
    const auto handlers = found->second;
    for (const auto& handle : handlers)
    {
        // An earlier handler's event may have destroyed this one, so each handle is resolved just
        // before use.
        if (FeedbackHandler* handler = handle.Get())
        {
            handler->Handle();
        }
    }
}

void FeedbackHandlerManager::DoFeedback(FeedbackState fs, bool notificationToManager)
{
    // Handlers without a delay have finished before any bus listener hears the state; one with a
    // delay of 0.2 has only begun its wait.
    HandleAll(fs);
    if (notificationToManager)
    {
        FeedbackManager::Send(fs);
    }
}

void FeedbackHandlerManager::DoFeedback(FeedbackState fs, FeedbackData data, bool notificationToManager)
{
    // Handlers receive no arguments, so data is used only when the state is also sent over the
    // bus.
    HandleAll(fs);
    if (notificationToManager)
    {
        FeedbackManager::Send(fs, data);
    }
}
