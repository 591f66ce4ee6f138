/*
 * Broadcasts feedback states through a static event and keeps, on the live component, the records
 * attached to states and the routines behind delayed calls. The plain event works without a
 * component, while stored records and positive delays go through liveInstance, which OnCreate sets
 * and OnDestroy clears.
 */
#include "gameplay/FeedbackManager.h"

#include "platform/core/Log.h"

#include <string>

FeedbackManager* FeedbackManager::liveInstance = nullptr;

void FeedbackManager::OnCreate()
{
    liveInstance = this;
    feedbackDatas.clear();
    wait0dot1s = Platform::WaitForSeconds(0.1f);
    wait0dot2s = Platform::WaitForSeconds(0.2f);
    wait0dot5s = Platform::WaitForSeconds(0.5f);
    wait1s = Platform::WaitForSeconds(1.0f);
}

void FeedbackManager::OnDestroy()
{
    // The latest bus created is the live one, so an older bus destroyed after it must not clear
    // the pointer.
    if (liveInstance == this)
    {
        liveInstance = nullptr;
    }
}

void FeedbackManager::Send(FeedbackState fs)
{
    onFeedbackListener.Raise(fs);
}

void FeedbackManager::Send(FeedbackState fs, FeedbackData data)
{
    if (liveInstance == nullptr)
    {
        Platform::Log::Error("[FeedbackManager] no bus in the scene: the data of state " +
                             std::to_string(static_cast<int>(fs)) + " is dropped");
    }
    else
    {
        // The record is queued before the state is raised, so a listener that calls GetData during
        // the raise can find it. Records nobody takes stay queued, and a later GetData returns
        // those first.
        liveInstance->feedbackDatas[fs].push_back(data);
    }
    Send(fs);
}

FeedbackData FeedbackManager::GetData(FeedbackState fs)
{
    if (liveInstance == nullptr)
    {
        return {};
    }
    auto found = liveInstance->feedbackDatas.find(fs);
    if (found == liveInstance->feedbackDatas.end() || found->second.empty())
    {
        return {};
    }
    FeedbackData data = found->second.front();
    found->second.pop_front();
    return data;
}

const Platform::WaitForSeconds* FeedbackManager::CachedWait(float delay) const
{
    // Exact comparison suits delays written as the same literals. A computed value that is
    // slightly off only misses the reuse and gets a wait of its own.
    if (delay == 0.1f)
    {
        return &wait0dot1s;
    }
    if (delay == 0.2f)
    {
        return &wait0dot2s;
    }
    if (delay == 0.5f)
    {
        return &wait0dot5s;
    }
    if (delay == 1.0f)
    {
        return &wait1s;
    }
    return nullptr;
}

void FeedbackManager::DelayCall(float delay, std::function<void()> action)
{
    if (delay <= 0.0f)
    {
        if (action)
        {
            action();
        }
        return;
    }
    FeedbackManager* bus = liveInstance;
    if (bus == nullptr)
    {
        return;
    }
    const Platform::WaitForSeconds* cached = bus->CachedWait(delay);
    bus->StartRoutine(
        bus->DelayRoutine(cached != nullptr ? *cached : Platform::WaitForSeconds(delay), std::move(action)));
}

// Both parameters are taken by value because the coroutine keeps its own copies while suspended;
// references could dangle once DelayCall has returned.
Platform::Routine FeedbackManager::DelayRoutine(Platform::WaitForSeconds wait, std::function<void()> action)
{
    co_await wait;
    if (action)
    {
        action();
    }
}
