#pragma once
// Traps: the points the balloon must not touch, spawned from a road point's
// trap list and armed and retired as the player advances.
//
// A trap goes Awake (spawned; show animations reset) -> Enable (shown) ->
// Start by NextRoad, and to Destroy (hide animations) by DestroyChild.
// Retired traps stay alive and listed until the manager's state hooks
// recycle every child.
#include "gameplay/ControllerNibbloAnim.h"
#include "gameplay/ManagerList.h"
#include "platform/scene/Transform.h"

#include <memory>

class TrapController : public ControllerNibbloAnim
{
public:
    // One step of the arming table: Awake -> Enable, Enable -> Start,
    // End -> Disable; any other state stays.
    void NextState();
};

// A trap whose model spins about its forward axis, one turn per second.
class TrapRotation : public TrapController
{
public:
    Platform::Transform* modelTf = nullptr;

    void DoUpdate(float elapsed, float dt) override;

protected:
    void RemapReferences(const Platform::ReferenceMap& map) override { map.Remap(modelTf); }
};

class TrapManager : public ManagerList<TrapController>
{
public:
    // "Normal" traps for notes of longer combos, "special" ones for single
    // beats; L2R and R2L by the side of the road the trap lies on.
    Platform::Handle<Platform::GameObject> trapNormalL2RPrefab;
    Platform::Handle<Platform::GameObject> trapNormalR2LPrefab;
    Platform::Handle<Platform::GameObject> trapSpecialL2RPrefab;
    Platform::Handle<Platform::GameObject> trapSpecialR2LPrefab;
    // Roads with a smaller index get no traps.
    int roadIndexToSkip = 3;

    // One trap per trap point of rd, in order: left of the road's start the
    // left-to-right kind, else right-to-left; normal above X1E, else special.
    void SpawnChild(const std::shared_ptr<RoadData>& rd) override;
    // Every alive trap before the first one of a road above index takes one
    // NextState step.
    void NextRoad(int index);
    // Every alive trap before the first one of a road above index that is
    // not yet in Destroy goes to Destroy.
    void DestroyChild(int index) override;

protected:
    // Also makes the trap pools: 7 copies of each normal kind, 12 of each
    // special kind.
    void OnCreate() override;

private:
    // Calls step on every alive trap before the first of a road above index.
    template <typename Step> void EachTrapUpTo(int index, Step step);
};
