#pragma once
// The feedback bus's scene component. For now it offers the shared delayed
// call that state listeners use.
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

#include <functional>

class FeedbackManager : public Platform::Component
{
public:
    static FeedbackManager* instance() { return liveInstance; }

    // Runs action after delay seconds of game time, on a routine of the bus.
    // A delay of 0 or less runs it at once, also without a bus; a positive
    // delay without a bus drops the call.
    static void DelayCall(float delay, std::function<void()> action);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    // A wait is a small value, so no wait object needs caching between calls.
    Platform::Routine DelayRoutine(float delay, std::function<void()> action);

    static FeedbackManager* liveInstance;
};
