#pragma once
// Candies: one per road point, eaten by the character.
#include "gameplay/ControllerNibbloAnim.h"
#include "gameplay/ManagerList.h"
#include "platform/scene/Transform.h"

#include <memory>

class CandyController : public ControllerNibbloAnim
{
public:
    // The visible candy model.
    Platform::Transform* modelTf = nullptr;

    using ControllerNibbloAnim::DoInit;
    // Binds the candy, shows its model at full scale (undoing an earlier
    // shrink) at rd.start, and enables it (its show animations run).
    void DoInit(std::shared_ptr<RoadData> rd) override;
    // Shrinks the model to scale 0 in 0.25 s; bound in the scene.
    void OnPlayerEnter();

protected:
    void RemapReferences(const Platform::ReferenceMap& map) override { map.Remap(modelTf); }
};

class CandyManager : public ManagerList<CandyController>
{
public:
    Platform::Handle<Platform::GameObject> candyPrefab;

    // Every road point gets a candy, unless ignoreSpawnChild is set.
    void SpawnChild(const std::shared_ptr<RoadData>& rd) override;

protected:
    // Also makes the candy pool of 10 copies.
    void OnCreate() override;
};
