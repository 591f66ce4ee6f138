/*
 * Spawns traps for a road's points and later steps them through their states, road by road.
 * SpawnChild appends to allChildren, and NextRoad and DestroyChild walk that list from the front
 * through EachTrapUpTo. The walk stops at the first road beyond the index, so roads must be
 * spawned in ascending order.
 */
#include "gameplay/TrapManager.h"

#include "gameplay/ObjectPool.h"

void TrapController::NextState()
{
    switch (ctrlState())
    {
    case CtrlState::Awake:
        SetCtrlState(CtrlState::Enable);
        break;
    case CtrlState::Enable:
        SetCtrlState(CtrlState::Start);
        break;
    case CtrlState::End:
        SetCtrlState(CtrlState::Disable);
        break;
    default:
        break;
    }
}

void TrapRotation::DoUpdate(float elapsed, float dt)
{
    TrapController::DoUpdate(elapsed, dt);
    if (modelTf != nullptr)
    {
        // The turn scales with dt: a 0.02 s frame adds 7.2 degrees.
        modelTf->SetLocalRotation(modelTf->localRotation() *
                                  Platform::Quaternion::AngleAxis(360.0f * dt, {0.0f, 0.0f, 1.0f}));
    }
}

void TrapManager::OnCreate()
{
    ManagerList<TrapController>::OnCreate();
    ObjectPool::CreatePool(trapNormalL2RPrefab.Get(), 7);
    ObjectPool::CreatePool(trapNormalR2LPrefab.Get(), 7);
    ObjectPool::CreatePool(trapSpecialL2RPrefab.Get(), 12);
    ObjectPool::CreatePool(trapSpecialR2LPrefab.Get(), 12);
}

void TrapManager::SpawnChild(const std::shared_ptr<RoadData>& rd)
{
    // The null test must precede the index read. With the default of 3, roads 0, 1 and 2 stay
    // without traps.
    if (ignoreSpawnChild || !rd || rd->index() < roadIndexToSkip)
    {
        return;
    }
    // Compares enumerator values, so reordering NoteType changes which traps appear.
    const bool normal = static_cast<int>(rd->noteType()) > static_cast<int>(NoteType::X1E);
    for (const Platform::Vector3& point : rd->traps)
    {
        // A point exactly at the start's x counts as right-to-left.
        const bool leftToRight = point.x < rd->start.x;
        const auto& prefab = normal ? (leftToRight ? trapNormalL2RPrefab : trapNormalR2LPrefab)
                                    : (leftToRight ? trapSpecialL2RPrefab : trapSpecialR2LPrefab);
        if (TrapController* trap = TakeChild(prefab.Get(), point))
        {
            trap->DoInit(rd);
            allChildren.emplace_back(trap);
        }
    }
}

template <typename Step> void TrapManager::EachTrapUpTo(int index, Step step)
{
    // A copy: a state handler may spawn or retire pieces.
    const auto children = allChildren;
    for (const auto& handle : children)
    {
        TrapController* trap = handle.Get();
        if (trap == nullptr)
        {
            continue;
        }
        // Ends the whole walk: for roads 4, 5, 5, 6 and index 5, the first three are visited. A
        // trap without road data never stops it.
        if (trap->roadData() && trap->roadData()->index() > index)
        {
            return;
        }
        if (trap->isActive)
        {
            step(*trap);
        }
    }
}

void TrapManager::NextRoad(int index)
{
    EachTrapUpTo(index, [](TrapController& trap) { trap.NextState(); });
}

void TrapManager::DestroyChild(int index)
{
    EachTrapUpTo(index, [](TrapController& trap) { trap.SetCtrlState(CtrlState::Destroy); });
}
