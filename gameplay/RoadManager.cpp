#include "gameplay/RoadManager.h"

#include "gameplay/GameCoreManager.h"
#include "gameplay/ObjectPool.h"
#include "gameplay/RoadExtends.h"
#include "music/OnlineDataSample.h"
#include "platform/core/Log.h"

void RoadController::DoInit(std::shared_ptr<RoadData> rd)
{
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
    loading = StartRoutine(RoadExtends::LoadRoads(this, OnlineDataSample::notes, GameCoreManager::Speed,
                                                  maxLaneDistance, minLaneDistance));
}

void RoadManager::SpawnChild(const std::shared_ptr<RoadData>& rd)
{
    Platform::GameObject* prefab = roadPrefab.Get();
    if (prefab == nullptr)
    {
        Platform::Log::Error("[RoadManager] no road strip template: nothing is spawned");
        return;
    }
    Platform::GameObject& copy = ObjectPoolExtensions::Spawn(*prefab, &gameObject());
    auto* strip = copy.GetComponent<RoadController>();
    if (strip == nullptr)
    {
        Platform::Log::Error("[RoadManager] the road strip template has no RoadController");
        ObjectPoolExtensions::Recycle(copy);
        return;
    }
    strip->DoInit(rd);
    allChildren.emplace_back(strip);
}
