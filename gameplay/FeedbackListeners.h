#pragma once
// Scene components that turn feedback states into scene-bound events.
//
// - FeedbackListener: on the bus only while enabled (a hidden effect does
//   not react); invokes listenEvents, after its delay, for its one state.
// - FeedbackListenerManager: on the bus from before its first frame for the
//   rest of its life; invokes at once the event of each state it has one
//   for. Start, End and EndOfCombo invoke nothing (OnEndOfCombo is never
//   invoked).
// - FeedbackHandler: invokes handleEvents, after its delay, when its
//   object's FeedbackHandlerManager handles its state.
// - FeedbackHandlerManager: gathers the FeedbackHandlers of its own object
//   when created, grouped by state in component order; DoFeedback runs
//   every handler of a state in that order and then, when asked, sends the
//   state over the bus. Bound to scene events.
// A delayed event whose component is gone by then is not invoked.
#include "gameplay/FeedbackManager.h"
#include "gameplay/FeedbackState.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

#include <map>
#include <vector>

class FeedbackListener : public Platform::Component
{
public:
    float delay = 0.0f;
    FeedbackState feedbackState = FeedbackState::Start;
    FeedbackStateEvent listenEvents;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void FeedbackManager_OnFeedbackListener(FeedbackState fs);

    Platform::EventId subscription = 0;
};

class FeedbackListenerManager : public Platform::Component
{
public:
    FeedbackStateEvent OnActionHit;
    FeedbackStateEvent OnActionPerfect;
    FeedbackStateEvent OnActionNormal;
    FeedbackStateEvent OnActionMiss;
    FeedbackStateEvent OnInRange;
    FeedbackStateEvent OnCheckpoint_1;
    FeedbackStateEvent OnCheckpoint_2;
    FeedbackStateEvent OnCheckpoint_3;
    FeedbackStateEvent OnEndOfCombo;

protected:
    void OnStart() override;
    // A destroyed manager must not be called by later sends.
    void OnDestroy() override;

private:
    void FeedbackManager_OnFeedbackListener(FeedbackState fs);

    Platform::EventId subscription = 0;
};

class FeedbackHandler : public Platform::Component
{
public:
    float delay = 0.0f;
    FeedbackState feedbackState = FeedbackState::Start;
    FeedbackStateEvent handleEvents;

    void Handle();
};

class FeedbackHandlerManager : public Platform::Component
{
public:
    std::map<FeedbackState, std::vector<Platform::Handle<FeedbackHandler>>> allHandlers;

    void DoFeedback(FeedbackState fs, bool notificationToManager);
    // As above, but the state goes out with data (FeedbackManager::Send(fs, data)).
    void DoFeedback(FeedbackState fs, FeedbackData data, bool notificationToManager);

protected:
    void OnCreate() override;

private:
    void HandleAll(FeedbackState fs);
};

// An empty base kept for scene compatibility.
class FeecbackBase : public Platform::Component
{
};
