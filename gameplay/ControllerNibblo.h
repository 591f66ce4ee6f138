#pragma once
// The base of every road-bound piece: a controller bound to one road point.
#include "gameplay/Controller.h"
#include "gameplay/RoadData.h"

#include <memory>

class ControllerNibblo : public Controller
{
public:
    // The road point this piece belongs to; shared with the road's list.
    const std::shared_ptr<RoadData>& roadData() const { return rd; }
    void SetRoadData(std::shared_ptr<RoadData> value) { rd = std::move(value); }

private:
    std::shared_ptr<RoadData> rd;
};
