#pragma once
// A road piece that plays the animations of its AnimManager: Awake resets
// the show animations, Enable starts them, Destroy starts the hide
// animations; DoUpdate steps them. A piece without an AnimManager skips the
// animation update.
#include "gameplay/AnimManager.h"
#include "gameplay/ControllerNibblo.h"

class ControllerNibbloAnim : public ControllerNibblo
{
public:
    // Found on the same object when created.
    Platform::Handle<AnimManager> anim;

    void DoUpdate(float elapsed, float dt) override;
    void CtrlStateChangedHandle(CtrlState cs) override;

protected:
    void OnCreate() override;
};
