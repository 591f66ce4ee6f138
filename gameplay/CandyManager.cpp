/*
 * Supplies road points with pooled candies: the manager takes a copy, binds it to its point and
 * records it among its children, while the candy's own binding restores the model that being eaten
 * shrank.
 */
#include "gameplay/CandyManager.h"

#include "gameplay/ObjectPool.h"
#include "platform/tween/Tween.h"

void CandyController::DoInit(std::shared_ptr<RoadData> rd)
{
    // Read before the move below empties rd; a null road point places the candy at zero.
    const Platform::Vector3 start = rd ? rd->start : Platform::Vector3::Zero();
    ControllerNibbloAnim::DoInit(std::move(rd));
    if (modelTf != nullptr)
    {
        modelTf->SetLocalScale(Platform::Vector3::One());
    }
    transform().SetLocalPosition(start);
    // The base binding left the state at Awake, so this change reaches the handler and starts the
    // show animations.
    SetCtrlState(CtrlState::Enable);
}

void CandyController::OnPlayerEnter()
{
    if (modelTf != nullptr)
    {
        Platform::Tweens::Scale(*modelTf, Platform::Vector3::Zero(), 0.25f);
    }
}

void CandyManager::OnCreate()
{
    ManagerList<CandyController>::OnCreate();
    ObjectPool::CreatePool(candyPrefab.Get(), 10);
}

void CandyManager::SpawnChild(const std::shared_ptr<RoadData>& rd)
{
    if (ignoreSpawnChild)
    {
        return;
    }
    if (CandyController* candy = TakeChild(candyPrefab.Get(), Platform::Vector3::Zero()))
    {
        candy->DoInit(rd);
        allChildren.emplace_back(candy);
    }
}
