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
// Backlog: a dense song queues more than one entry per frame (each road
// piece queues its candy, its traps and one entry per scenery layer, each
// candy its judgement), and taken one a frame the entries would fall ever
// further behind until pieces appeared after the player had passed them.
// So the same frame also takes every further entry that has waited
// maxQueueFrames frames of Play or more. Bursts of up to maxQueueFrames
// entries still start one a frame.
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

#include <cstdint>
#include <deque>
#include <functional>
#include <map>

struct DelayData
{
    // Seconds of delay once the entry is taken.
    float time = 0.0f;
    // May be empty: the entry is then dropped when taken.
    std::function<void()> callback;
    // The queue's count of Play frames when the entry was queued.
    std::int64_t queuedAt = 0;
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
    // An entry that has waited this many frames of Play is taken at once,
    // beside the frame's one entry (0.2 s at 60 frames per second).
    int maxQueueFrames = 12;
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
    // Drops, calls or starts one taken entry.
    void Take(DelayData data);

    // Frames of Play in which the queue drained.
    std::int64_t playFrames = 0;
    Platform::EventId subscription = 0;
};
