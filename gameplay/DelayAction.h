#pragma once
// DelayAction: the gameplay's metered queue of delayed actions.
//
// The core queues the spawns of candies, traps and scenery and the feedback
// of each contact here. The queue fills in any state but drains only in
// Play: the late-frame hook takes one entry per frame (so an entry really
// waits its own delay plus one frame for each entry ahead of it), drops it
// when it has no callback, calls it at once when its delay is not positive,
// and otherwise starts a routine on the queue's object that waits the delay
// in game time and then calls it.
//
// Entering Init or Idle empties the queue; waits already started run on and
// call their callbacks whatever the state is by then.
//
// Order on a state change: the queue's handler runs before every other
// handler of GameStateManager::OnStateChanged, whatever the order in which
// the components came alive, so entries that the core queues in its own
// Init handler (a continue spawns its road pieces there) survive the
// emptying of that same change.
#include "gameplay/GameState.h"
#include "platform/core/Event.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

#include <deque>
#include <functional>
#include <map>

struct DelayData
{
    // Seconds of delay once the entry is taken.
    float time = 0.0f;
    // May be empty: the entry is then dropped when taken.
    std::function<void()> callback;
};

class DelayAction : public Platform::Component
{
public:
    // The live queue, stored at creation.
    static DelayAction* instance;

    // Appends (time, callback) to the live queue. Without one the entry is
    // dropped with an error log.
    static void Run(float time, std::function<void()> callback);

    // Waits time seconds (a cached wait per distinct delay), then calls
    // callback when it is set.
    Platform::Routine RunCoroutine(float time, std::function<void()> callback);

    std::deque<DelayData> delayQueue;
    // One reusable wait per distinct delay value, made on first use.
    std::map<float, Platform::WaitForSeconds> delayDic;

protected:
    void OnCreate() override;
    // Subscribes to the state changes ahead of every other handler.
    void OnStart() override;
    void OnLateFrame() override;
    void OnDestroy() override;

private:
    void GameStateManager_OnStateChanged(GameState current, GameState last);

    Platform::EventId subscription = 0;
};
