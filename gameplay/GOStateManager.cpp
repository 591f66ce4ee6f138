/*
 * Runs named states one at a time and passes enter, update and exit calls on to the actions of the
 * current one. OnCreate has to run before the first switch, because SetCurrentState finds its
 * target in stateDatasDic, which is filled there from StateDatas. From then on OnFrame measures
 * the time in the state and makes the timed move through SetCurrentState, the same path an outside
 * caller takes. List, map and current state share the same GOStateData objects.
 */
#include "gameplay/GOStateManager.h"

#include "platform/core/Log.h"
#include "platform/scene/Time.h"

void GOStateData::EnterState()
{
    for (GOAction* action : Actions)
    {
        if (action != nullptr)
        {
            action->OnEnterState();
        }
    }
}

void GOStateData::ExitState()
{
    for (GOAction* action : Actions)
    {
        if (action != nullptr)
        {
            action->OnExitState();
        }
    }
}

void GOStateData::UpdateState()
{
    for (GOAction* action : Actions)
    {
        if (action != nullptr && action->ActionInProcess)
        {
            action->OnUpdateState();
        }
    }
}

GOStateManager::GOStateManager(const GOStateManager& other)
    : Platform::Component(other), isPause(other.isPause), elapsed(0.0f)
{
    // The copy's states are its own, so that its actions can be remapped.
    for (const auto& state : other.StateDatas)
    {
        // Copies the state but only the pointers in Actions, which still lead to the source's
        // actions until RemapReferences runs. An empty slot stays empty, so positions match.
        StateDatas.push_back(state ? std::make_shared<GOStateData>(*state) : nullptr);
    }
}

void GOStateManager::RemapReferences(const Platform::ReferenceMap& map)
{
    for (const auto& state : StateDatas)
    {
        if (state)
        {
            for (GOAction*& action : state->Actions)
            {
                map.Remap(action);
            }
        }
    }
}

void GOStateManager::OnCreate()
{
    stateDatasDic.clear();
    for (const auto& state : StateDatas)
    {
        if (!state)
        {
            continue;
        }
        if (!stateDatasDic.emplace(state->name, state).second)
        {
            Platform::Log::Error("State '" + state->name + "' is duplicate!");
        }
    }
}

std::string GOStateManager::CurrentState() const
{
    return currentStateData ? currentStateData->name : std::string();
}

std::shared_ptr<GOStateData> GOStateManager::GetCurrentStateDataByName(const std::string& name) const
{
    const auto found = stateDatasDic.find(name);
    if (found == stateDatasDic.end())
    {
        Platform::Log::Info("Cannot found state '" + name + "'!");
        return nullptr;
    }
    return found->second;
}

void GOStateManager::SetCurrentState(const std::string& value)
{
    if (currentStateData && currentStateData->name == value)
    {
        return;
    }
    isPause = false;
    std::shared_ptr<GOStateData> next = GetCurrentStateDataByName(value);
    if (!next)
    {
        return;
    }
    // Taken by value before the switch; afterwards CurrentState() gives the new name.
    const std::string previous = CurrentState();
    if (currentStateData)
    {
        currentStateData->ExitState();
    }
    currentStateData = next;
    currentStateData->EnterState();
    elapsed = 0.0f;
    OnStateChanged.Raise(currentStateData->name, previous);
}

void GOStateManager::OnFrame()
{
    if (!currentStateData || currentStateData->name.empty() || isPause)
    {
        return;
    }
    if (!currentStateData->transitionState.empty() && currentStateData->transitionTime >= 0.0f)
    {
        // Tested before the frame time is added: with a transitionTime of 0.5 and 0.4 s elapsed, a
        // frame of 0.2 s brings the time to 0.6 and the move comes on the next frame.
        if (elapsed >= currentStateData->transitionTime)
        {
            SetCurrentState(currentStateData->transitionState);
        }
        elapsed += Platform::Time::frameTime();
    }
    currentStateData->UpdateState();
}
