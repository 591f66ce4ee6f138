#pragma once
// The feedback bus: judgement sends a FeedbackState over it, and scene
// components listen for the states they care about (FeedbackListeners.h).
//
// - Send(fs) raises onFeedbackListener(fs) synchronously, to the handlers in
//   subscription order; it needs no bus in the scene.
// - Send(fs, data) also queues data for fs on the live bus, where GetData
//   takes it, oldest first.
// - DelayCall(delay, action) runs action after delay seconds of game time on
//   a routine of the bus (the routine ends with the bus's object). A delay of
//   0 or less runs it at once, also without a bus; a positive delay without a
//   bus drops the call. The four common delays (0.1, 0.2, 0.5 and 1 s) reuse
//   the bus's own waits.
#include "gameplay/FeedbackState.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

#include <deque>
#include <functional>
#include <map>

// A data record a sender may attach to a state; every field may stay zero.
struct FeedbackData
{
    int i = 0;
    float f = 0.0f;
    Platform::Vector3 v3 = Platform::Vector3::Zero();
    // The transform's object, or none.
    Platform::Handle<Platform::GameObject> tf;
};

using FeedbackListenserDelegete = std::function<void(FeedbackState)>;

class FeedbackManager : public Platform::Component
{
public:
    static FeedbackManager* instance() { return liveInstance; }

    // Subscribe with Add, unsubscribe with Remove.
    static inline Platform::Event<FeedbackState> onFeedbackListener;

    static void Send(FeedbackState fs);
    // Without a live bus the data is dropped with an error log; fs is still sent.
    static void Send(FeedbackState fs, FeedbackData data);
    // The oldest queued record of fs, or a zeroed record when there is none.
    static FeedbackData GetData(FeedbackState fs);
    static void DelayCall(float delay, std::function<void()> action);

    // The bus's wait for one of the four common delays, nullptr for any other.
    const Platform::WaitForSeconds* CachedWait(float delay) const;

    Platform::WaitForSeconds wait0dot1s{0.1f};
    Platform::WaitForSeconds wait0dot2s{0.2f};
    Platform::WaitForSeconds wait0dot5s{0.5f};
    Platform::WaitForSeconds wait1s{1.0f};
    // A queue per state, made on the first record sent for it.
    std::map<FeedbackState, std::deque<FeedbackData>> feedbackDatas;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    Platform::Routine DelayRoutine(Platform::WaitForSeconds wait, std::function<void()> action);

    static FeedbackManager* liveInstance;
};
