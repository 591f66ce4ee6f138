/*
 * Passes a road piece's life-cycle changes to the animation manager on the same object and steps
 * that manager from the piece's update.
 */
#include "gameplay/ControllerNibbloAnim.h"

#include "platform/scene/GameObject.h"

void ControllerNibbloAnim::OnCreate()
{
    ControllerNibblo::OnCreate();
    // The handle is empty when the object has no manager, which the later calls check for.
    anim = Platform::Handle<AnimManager>(GetComponent<AnimManager>());
}

void ControllerNibbloAnim::DoUpdate(float elapsed, float dt)
{
    ControllerNibblo::DoUpdate(elapsed, dt);
    if (AnimManager* manager = anim.Get())
    {
        manager->DoUpdate(dt);
    }
}

void ControllerNibbloAnim::CtrlStateChangedHandle(CtrlState cs)
{
    AnimManager* manager = anim.Get();
    if (manager == nullptr)
    {
        return;
    }
    switch (cs)
    {
    case CtrlState::Awake:
        manager->PreShow();
        break;
    case CtrlState::Enable:
        manager->Show();
        break;
    case CtrlState::Destroy:
        manager->Hide();
        break;
    // None, Start, End and Disable leave the animations as they are.
    default:
        break;
    }
}
