/*
 * Keeps a road piece's life-cycle state, storing each new value before its handler runs.
 */
#include "gameplay/ControllerNibblo.h"

void ControllerNibblo::SetCtrlState(CtrlState value)
{
    if (value == state)
    {
        return;
    }
    state = value;
    CtrlStateChangedHandle(value);
}

void ControllerNibblo::DoInit(std::shared_ptr<RoadData> value)
{
    DoInit();
    // Without this step a piece already in Awake would see no change below and miss its Awake
    // handler.
    SetCtrlState(CtrlState::None);
    SetRoadData(std::move(value));
    isActive = true;
    SetCtrlState(CtrlState::Awake);
}
