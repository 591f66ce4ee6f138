/*
 * Runs timed actions on a transform: the base class keeps the clock, the running flag and the
 * events, and the subclasses supply the motion. OnEnterState resets the clock, OnUpdateState
 * advances it once per frame and calls PerformAction while running, and OnExitState closes the
 * visit. Movement and rotation add up small steps, whereas a jump computes its position from the
 * elapsed time. The overrides call the base first, so enter and exit events fire before the target
 * is placed.
 */
#include "gameplay/GOAction.h"

#include "platform/core/Log.h"
#include "platform/scene/Time.h"

using Platform::Vector3;

void GOAction::OnEnterState()
{
    ActionInProcess = true;
    ActionInRun = false;
    elapsedTime = 0.0f;
    onEnterStateEvents.Invoke();
}

void GOAction::OnExitState()
{
    ActionInProcess = false;
    ActionInPreview = false;
    elapsedTime = 0.0f;
    onExitStateEvents.Invoke();
}

void GOAction::OnUpdateState()
{
    // With delayTime 0 the first update starts the action, since the clock is still 0. For later
    // starts, steps of about 0.017 s at 60 frames per second cannot jump the window, but steps of
    // about 0.033 s at 30 can.
    if (elapsedTime >= delayTime && elapsedTime < delayTime + StartWindow && !ActionInRun)
    {
        ActionInRun = true;
        onProcessStateEvents.Invoke();
        if (totalTime <= 0.0f)
        {
            SnapToEnd();
        }
    }
    // The end is tested before performing. With no delay, totalTime 1 and frames of 0.25 s, motion
    // runs at 0, 0.25, 0.5 and 0.75, four steps that cover the whole distance, and the frame at 1
    // stops without a fifth.
    if (elapsedTime >= delayTime + totalTime)
    {
        if (loop)
        {
            elapsedTime = 0.0f;
        }
        else
        {
            ActionInRun = false;
            ActionInPreview = false;
        }
    }
    // An action of no duration has nothing to perform between its ends.
    if (ActionInRun && totalTime > 0.0f)
    {
        PerformAction();
    }
    elapsedTime += Platform::Time::frameTime();
}

void GOAction::RemapReferences(const Platform::ReferenceMap& map)
{
    map.Remap(target);
}

namespace
{

// (end - start) / time, or no motion for an action of no duration.
Vector3 Rate(Vector3 start, Vector3 end, float time)
{
    // Going from 0 to 4 in 2 s gives 2 units per second.
    return time > 0.0f ? (end - start) * (1.0f / time) : Vector3::Zero();
}

} // namespace

void GOActionMovement::OnEnterState()
{
    GOAction::OnEnterState();
    // Without sync the target is not placed on start, so the motion carries it by the offset end -
    // start, turned by its rotation, from wherever it stands.
    if (sync && target != nullptr)
    {
        target->SetLocalPosition(start);
    }
    velocity = Rate(start, end, totalTime);
}

void GOActionMovement::PerformAction()
{
    if (target == nullptr)
    {
        return;
    }
    // Along the target's own axes: the step turned by its rotation.
    target->SetPosition(target->position() +
                        target->rotation() * (velocity * Platform::Time::smoothFrameTime()));
}

void GOActionMovement::OnExitState()
{
    GOAction::OnExitState();
    // The summed steps use smoothed frame times and may not land exactly on end, which this
    // placement corrects.
    if (sync && target != nullptr)
    {
        target->SetLocalPosition(end);
    }
}

void GOActionMovement::SnapToEnd()
{
    if (target != nullptr)
    {
        target->SetLocalPosition(end);
    }
}

void GOActionRotation::OnEnterState()
{
    GOAction::OnEnterState();
    if (target == nullptr)
    {
        return;
    }
    if (sync)
    {
        target->SetLocalEulerAngles(start);
    }
    velocity = Rate(start, end, totalTime);
    // Read after the sync placement so the sum begins at start. PerformAction then adds to this
    // copy and never reads the angles back, so a turn past 360 does not depend on how the
    // transform reports them.
    currentEuler = target->localEulerAngles();
}

void GOActionRotation::PerformAction()
{
    if (target == nullptr)
    {
        return;
    }
    currentEuler += velocity * Platform::Time::frameTime();
    target->SetLocalEulerAngles(currentEuler);
}

void GOActionRotation::OnExitState()
{
    GOAction::OnExitState();
    if (sync && target != nullptr)
    {
        target->SetLocalEulerAngles(end);
    }
}

void GOActionRotation::SnapToEnd()
{
    if (target != nullptr)
    {
        currentEuler = end;
        target->SetLocalEulerAngles(end);
    }
}

void GOActionJump::Init()
{
    // Origin to origin makes jumpData a pure offset, which PerformAction adds to start. height and
    // totalTime must be set beforehand.
    jumpData = MovementExtend::CalculateJumpData(Vector3::Zero(), Vector3::Zero(), height, totalTime);
}

void GOActionJump::Init(float t)
{
    totalTime = t;
    Init();
}

void GOActionJump::SetData(float jumpTime)
{
    if (target != nullptr)
    {
        // This needs jumpData to be ready and the target to be standing at its take-off point.
        // Without a target, end keeps its old value although totalTime still changes.
        end = target->localPosition() + JumpDataExtend::GetPositionAtTime(jumpData, jumpTime);
    }
    totalTime = jumpTime;
}

void GOActionJump::OnEnterState()
{
    GOAction::OnEnterState();
    if (target != nullptr)
    {
        // Taken after the base call, so a move made by an enter event counts towards the take-off
        // point.
        start = target->localPosition();
    }
    // Zero gravity is treated as missing jump data. The action still runs, and PerformAction then
    // puts every axis straight on end.
    if (jumpData.gravity == Vector3::Zero())
    {
        Platform::Log::Error("Please init first!");
    }
}

void GOActionJump::PerformAction()
{
    if (target == nullptr)
    {
        return;
    }
    // Subtracting delayTime starts the path at its beginning: with a delay of 0.5, an elapsedTime
    // of 0.75 samples the jump at 0.25 s.
    const Vector3 p = start + JumpDataExtend::GetPositionAtTime(jumpData, elapsedTime - delayTime);
    // An axis that has passed end in the direction of its gravity (or has
    // none) stays on end.
    const auto axis = [](float gravity, float value, float endValue)
    {
        // With gravity -10 and end 2, a value of 2.5 gives -5 and is kept, while 1.9 gives 1 and
        // becomes 2.
        return gravity * (value - endValue) >= 0.0f ? endValue : value;
    };
    target->SetLocalPosition({axis(jumpData.gravity.x, p.x, end.x), axis(jumpData.gravity.y, p.y, end.y),
                              axis(jumpData.gravity.z, p.z, end.z)});
}

void GOActionJump::OnExitState()
{
    GOAction::OnExitState();
    if (target != nullptr)
    {
        // There is no sync flag here, so leaving the state in mid-jump also puts the target on
        // end.
        target->SetLocalPosition(end);
    }
}

void GOActionJump::SnapToEnd()
{
    if (target != nullptr)
    {
        target->SetLocalPosition(end);
    }
}
