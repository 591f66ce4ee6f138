/*
 * Queues callbacks and releases them in arrival order from the late frame, only while the game is
 * in Play. Run stamps an entry with the current frame count, OnLateFrame takes entries from the
 * front, and Take either calls back at once or starts a routine that waits first. A change to Init
 * or Idle empties the queue, which covers only entries not yet taken.
 */
#include "gameplay/DelayAction.h"

#include "gameplay/GameStateManager.h"
#include "platform/core/Log.h"

DelayAction* DelayAction::instance = nullptr;

void DelayAction::Run(float time, std::function<void()> callback)
{
    if (instance == nullptr)
    {
        Platform::Log::Error("[DelayAction] Run: no live queue; the action is dropped");
        return;
    }
    instance->delayQueue.push_back({time, std::move(callback), instance->playFrames});
}

void DelayAction::OnCreate()
{
    instance = this;
}

void DelayAction::OnStart()
{
    // First in line by rule: see the header.
    subscription = GameStateManager::OnStateChanged.AddFirst(
        [this](GameState current, GameState last) { GameStateManager_OnStateChanged(current, last); });
}

void DelayAction::OnDestroy()
{
    GameStateManager::OnStateChanged.Remove(subscription);
    subscription = 0;
    if (instance == this)
    {
        instance = nullptr;
    }
}

void DelayAction::GameStateManager_OnStateChanged(GameState current, GameState /*last*/)
{
    if (current == GameState::Init || current == GameState::Idle)
    {
        delayQueue.clear();
    }
}

void DelayAction::OnLateFrame()
{
    if (GameStateManager::CurrentState() != GameState::Play || delayQueue.empty())
    {
        return;
    }
    // The count advances only in Play with something queued, so an entry's age is the number of
    // such frames it has waited.
    ++playFrames;
    // An entry's callback may queue more: take from the front each time.
    bool first = true;
    // One entry leaves per frame, and further ones follow in the same frame only once they have
    // waited maxQueueFrames. The state is read again each time because a callback may have ended
    // Play.
    while (!delayQueue.empty() && (first || (GameStateManager::CurrentState() == GameState::Play &&
                                             playFrames - delayQueue.front().queuedAt >= maxQueueFrames)))
    {
        first = false;
        // Moved out and popped before it runs, since the callback may add to the queue or clear
        // it.
        DelayData data = std::move(delayQueue.front());
        delayQueue.pop_front();
        Take(std::move(data));
    }
}

void DelayAction::Take(DelayData data)
{
    if (!data.callback)
    {
        return;
    }
    if (data.time <= 0.0f)
    {
        data.callback();
        return;
    }
    StartRoutine(RunCoroutine(data.time, std::move(data.callback)));
}

Platform::Routine DelayAction::RunCoroutine(float time, std::function<void()> callback)
{
    // Waits are stored by their length, so two actions delayed by 0.5 s use the same entry.
    auto found = delayDic.find(time);
    if (found == delayDic.end())
    {
        found = delayDic.emplace(time, Platform::WaitForSeconds(time)).first;
    }
    co_await found->second;
    if (callback)
    {
        callback();
    }
}
