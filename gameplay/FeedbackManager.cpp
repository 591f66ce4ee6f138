#include "gameplay/FeedbackManager.h"

FeedbackManager* FeedbackManager::liveInstance = nullptr;

void FeedbackManager::OnCreate() { liveInstance = this; }

void FeedbackManager::OnDestroy()
{
    if (liveInstance == this)
    {
        liveInstance = nullptr;
    }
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
    bus->StartRoutine(bus->DelayRoutine(delay, std::move(action)));
}

Platform::Routine FeedbackManager::DelayRoutine(float delay, std::function<void()> action)
{
    co_await Platform::WaitForSeconds(delay);
    if (action)
    {
        action();
    }
}
