#pragma once
// The base of every road-bound piece (road strips, candies, traps, scenery):
// a controller bound to one road point, with a small life-cycle state.
//
// - DoInit(rd) binds the piece: the parameterless DoInit(); when the state
//   is not None, None (with CtrlStateChangedHandle(None)); the road point and
//   the alive flag; then, when the state is not Awake (a handler may have
//   changed it), Awake (with CtrlStateChangedHandle(Awake)).
// - Writing the state calls CtrlStateChangedHandle only on an actual change.
// A fresh piece starts in Awake.
#include "gameplay/Controller.h"
#include "gameplay/RoadData.h"

#include <cstdint>
#include <memory>

enum class CtrlState : std::int32_t
{
    None = -1,
    Awake = 0,
    Enable = 1,
    Start = 2,
    End = 3,
    Disable = 4,
    Destroy = 5,
};

class ControllerNibblo : public Controller
{
public:
    // The road point this piece belongs to; shared with the road's list.
    const std::shared_ptr<RoadData>& roadData() const { return road; }
    // Writes rd too.
    void SetRoadData(std::shared_ptr<RoadData> value)
    {
        road = value;
        rd = std::move(value);
    }
    // A second reference to the same road point, written with roadData.
    std::shared_ptr<RoadData> rd;

    CtrlState ctrlState() const { return state; }
    void SetCtrlState(CtrlState value);

    using Controller::DoInit;
    virtual void DoInit(std::shared_ptr<RoadData> value);
    virtual void CtrlStateChangedHandle(CtrlState cs) { (void)cs; }

private:
    std::shared_ptr<RoadData> road;
    CtrlState state = CtrlState::Awake;
};
