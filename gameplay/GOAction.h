#pragma once
// Timed actions of an object state (GOStateManager.h): each moves, turns or
// jumps one transform, or only raises its scene-bound events.
//
// Timing, per visit of the state that holds the action:
// - OnEnterState: in process, not running, elapsedTime 0, enter events.
// - OnUpdateState, each frame while in process:
//   1. The action starts when delayTime <= elapsedTime < delayTime + 0.02
//      and it is not running yet: running, process events. A frame that
//      jumps over that 0.02 s window leaves it unstarted for this visit.
//   2. Once elapsedTime >= delayTime + totalTime: with loop, elapsedTime
//      goes back to 0 (it keeps running; no second process event); without,
//      it stops running.
//   3. While running: PerformAction.
//   4. elapsedTime += the frame time.
// - OnExitState: out of process, elapsedTime 0, exit events.
// An action of no duration (totalTime 0 or less) snaps to its end when it
// starts instead of dividing by its length.
#include "gameplay/MovementExtend.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

using GOActionEnterStateEvent = Platform::SceneEvent<>;
using GOActionExitStateEvent = Platform::SceneEvent<>;
using GOActionProcessStateEvent = Platform::SceneEvent<>;

class GOAction : public Platform::Component
{
public:
    // The width of the start window, seconds.
    static constexpr float StartWindow = 0.02f;

    Platform::Transform* target = nullptr;
    float totalTime = 0.0f;
    float delayTime = 0.0f;
    bool loop = false;

    GOActionEnterStateEvent onEnterStateEvents;
    GOActionExitStateEvent onExitStateEvents;
    GOActionProcessStateEvent onProcessStateEvents;

    bool ActionInProcess = false;
    bool ActionInRun = false;
    bool ActionInPreview = false;
    float elapsedTime = 0.0f;

    virtual void PerformAction() = 0;
    virtual void OnEnterState();
    virtual void OnExitState();
    virtual void OnUpdateState();

protected:
    // Puts the target where the action ends; used by actions of no duration.
    virtual void SnapToEnd() {}
    void RemapReferences(const Platform::ReferenceMap& map) override;
};

// Moves the target from start to end (local positions) over totalTime.
class GOActionMovement : public GOAction
{
public:
    Platform::Vector3 start = Platform::Vector3::Zero();
    Platform::Vector3 end = Platform::Vector3::Zero();
    // Puts the target on start when entering and on end when leaving.
    bool sync = false;
    Platform::Vector3 velocity = Platform::Vector3::Zero();

    // Translates by velocity x the smoothed frame time along the target's axes.
    void PerformAction() override;
    void OnEnterState() override;
    void OnExitState() override;

protected:
    void SnapToEnd() override;
};

// Turns the target from start to end (local Euler angles) over totalTime.
class GOActionRotation : public GOAction
{
public:
    Platform::Vector3 start = Platform::Vector3::Zero();
    Platform::Vector3 end = Platform::Vector3::Zero();
    bool sync = false;
    Platform::Vector3 velocity = Platform::Vector3::Zero();
    Platform::Vector3 currentEuler = Platform::Vector3::Zero();

    void PerformAction() override;
    void OnEnterState() override;
    void OnExitState() override;

protected:
    void SnapToEnd() override;
};

// Jumps the target along a ballistic path from where it stands at entry.
class GOActionJump : public GOAction
{
public:
    Platform::Vector3 start = Platform::Vector3::Zero();
    Platform::Vector3 end = Platform::Vector3::Zero();
    Platform::Vector3 height = Platform::Vector3::Zero();
    JumpData3D jumpData;

    // jumpData from height over totalTime (from and to the origin).
    void Init();
    void Init(float t);
    void Init(const JumpData3D& jd) { jumpData = jd; }
    // end := the target's local position + the jump's offset after
    // jumpTime; totalTime := jumpTime.
    void SetData(float jumpTime);

    // Each axis follows the jump until it has passed end in the direction of
    // gravity (or has no gravity): then it stays on end.
    void PerformAction() override;
    void OnEnterState() override;
    void OnExitState() override;

protected:
    void SnapToEnd() override;
};

// Moves nothing: only its events.
class GOActionNothing : public GOAction
{
public:
    void PerformAction() override {}
};

// A marker component with no fields and no behaviour.
class GOAnimator : public Platform::Component
{
};
