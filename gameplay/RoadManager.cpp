/*
 * Starts the build of a song's road and puts pooled strips on it. DoInit launches the build as a
 * routine that fills roadDatas over several frames, so isLoaded has to be true before the road is
 * complete.
 */
#include "gameplay/RoadManager.h"

#include "gameplay/GameCoreManager.h"
#include "gameplay/ObjectPool.h"
#include "gameplay/RoadExtends.h"
#include "music/OnlineDataSample.h"

void RoadController::DoInit(std::shared_ptr<RoadData> rd)
{
    // Read before the move below, which leaves rd empty. A null piece gives height 0.
    const float height = rd ? rd->start.y : 0.0f;
    ControllerNibblo::DoInit(std::move(rd));
    transform().SetLocalPosition({0.0f, height, 0.0f});
}

void RoadManager::OnCreate()
{
    ManagerList<RoadController>::OnCreate();
    if (Platform::GameObject* prefab = roadPrefab.Get())
    {
        ObjectPoolExtensions::CreatePool(*prefab, 10);
    }
}

void RoadManager::DoInit()
{
    ManagerList<RoadController>::DoInit();
    isLoaded = false;
    // Two builds at once would interleave their roads in one list.
    StopRoutine(loading);
    // LoadRoads takes the notes by value, so the build works on its own copy across frames.
    loading = StartRoutine(RoadExtends::LoadRoads(this, OnlineDataSample::notes, GameCoreManager::Speed,
                                                  maxLaneDistance, minLaneDistance));
}

void RoadManager::SpawnChild(const std::shared_ptr<RoadData>& rd)
{
    if (RoadController* strip = TakeChild(roadPrefab.Get(), Platform::Vector3::Zero()))
    {
        strip->DoInit(rd);
        allChildren.emplace_back(strip);
    }
}
