#pragma once
// The road of the current song and its strips.
//
// RoadManager owns roadDatas, built by RoadExtends::LoadRoads when a fresh
// run is initialised (DoInit), and spawns one RoadController strip per road
// piece on demand (SpawnChild, called by the core ahead of the player).
// isLoaded is false from DoInit until the build is complete; a continue
// reuses the road without rebuilding it.
#include "gameplay/ControllerNibblo.h"
#include "gameplay/ManagerList.h"
#include "gameplay/RoadData.h"
#include "platform/math/Random.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"

#include <memory>
#include <vector>

// A road strip: placed at its road point's height.
class RoadController : public ControllerNibblo
{
public:
    using ControllerNibblo::DoInit;
    // Binds the strip, then sets its local position to (0, start.y, 0).
    void DoInit(std::shared_ptr<RoadData> rd) override;
};

class RoadManager : public ManagerList<RoadController>
{
public:
    // The template of a road strip (scene data); its pool holds 10 copies.
    Platform::Handle<Platform::GameObject> roadPrefab;
    // The road of the current song in note order: index in the list equals
    // the RoadData index.
    std::vector<std::shared_ptr<RoadData>> roadDatas;
    // The range of the lane spacing; maxLaneDistance is also the sideways
    // offset of trap points.
    float maxLaneDistance = 2.5f;
    float minLaneDistance = 1.5f;
    bool isLoaded = false;
    // Notes whose traps the build places per frame before it waits for the
    // end of the frame: 100 builds a 3000-note song in 30 frames.
    int loadBatchSize = 100;
    // The draws of the lane pattern; a seeded source gives the same road.
    Platform::RandomSource* random = &Platform::RandomSource::Shared();

    // Recycles every strip, clears isLoaded and starts building the road of
    // the prepared stage's notes at GameCoreManager::Speed. A build still
    // running is stopped first.
    void DoInit() override;
    // Takes a strip from the pool under the manager, binds it to rd and
    // lists it (ignoreSpawnChild does not apply to the road).
    void SpawnChild(const std::shared_ptr<RoadData>& rd) override;

protected:
    // Also makes the strip pool.
    void OnCreate() override;

private:
    Platform::RoutineHandle loading;
};
