/*
 * Places one layer's scenery as road pieces arrive and clears each picture's alive flag once the
 * camera has risen past it. OnCreate builds the pools and caches the layer's depth, OnStart finds
 * the camera, and DoInit restarts the turn and the spawn clock for a run. SpawnChild relies on all
 * three: it checks song time and position, takes a pooled copy, works out where it must stand, and
 * hands it to the controller, whose DoUpdate then watches the camera.
 */
#include "gameplay/EnviroimentManager.h"

#include "gameplay/ObjectPool.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <cmath>

namespace
{

// The top of the picture's box in world space.
float WorldTop(const Platform::SpriteRenderer& sprite)
{
    // All four corners are transformed because under rotation or a negative scale any of them can
    // be the highest. The transformed centre only seeds the maximum.
    const Platform::Bounds local = sprite.localBounds();
    const Platform::Vector3 half = local.size * 0.5f;
    const Platform::Transform& place = sprite.transform();
    float top = place.TransformPoint(local.center).y;
    for (float sx : {-1.0f, 1.0f})
    {
        for (float sy : {-1.0f, 1.0f})
        {
            const Platform::Vector3 corner = local.center + Platform::Vector3{sx * half.x, sy * half.y, 0.0f};
            top = std::max(top, place.TransformPoint(corner).y);
        }
    }
    return top;
}

} // namespace

void EnviroimentController::DoInit(std::shared_ptr<RoadData> rd, Platform::Transform* camTf, int orderInLayer,
                                   Platform::Vector3 position, float yCam)
{
    ControllerNibbloAnim::DoInit(std::move(rd));
    if (sprite != nullptr)
    {
        sprite->sortingOrder = orderInLayer;
    }
    transform().SetLocalPosition(position);
    yStart = position.y;
    yCamera = yCam;
    cameraTf = camTf;
    SetCtrlState(CtrlState::Enable);
}

void EnviroimentController::DoUpdate(float elapsed, float dt)
{
    ControllerNibbloAnim::DoUpdate(elapsed, dt);
    if (cameraTf == nullptr || sprite == nullptr)
    {
        return;
    }
    // With the picture's top at 14, yStart 12 and yCamera 5, the piece retires once the camera is
    // above 14 + 12 - 5 = 21.
    if (cameraTf->position().y > WorldTop(*sprite) + yStart - yCamera)
    {
        isActive = false;
    }
}

void EnviroimentManager::OnCreate()
{
    ManagerList<EnviroimentController>::OnCreate();
    const int count = static_cast<int>(enviPrefabs.size());
    // One template gives 6, capped to 3 copies; four give 6 / 4 = 1; seven give 0, raised to 1.
    // The count test keeps an empty layer from dividing by zero.
    const int copies = count > 0 ? std::clamp(6 / count, 1, 3) : 1;
    for (const auto& prefab : enviPrefabs)
    {
        ObjectPool::CreatePool(prefab.Get(), copies);
    }
    zCurr = transform().localPosition().z;
    // This height is cached for layers behind the road only; SpawnChild reads topPos afresh for
    // the others.
    yTop = topPos != nullptr ? topPos->localPosition().y : 0.0f;
}

void EnviroimentManager::OnStart()
{
    if (gameCameraTransform != nullptr)
    {
        return;
    }
    if (Platform::GameObject* camera = scene().FindWithTag("GameCamera"))
    {
        gameCameraTransform = &camera->transform();
        return;
    }
    Platform::Log::Error("Cannot find GameCamera in Scene");
}

void EnviroimentManager::DoInit()
{
    ManagerList<EnviroimentController>::DoInit();
    prefabIndex = 0;
    spawnLastTime = 0.0f;
    scaleRatio = UIManager::scaleRatio();
}

Platform::GameObject* EnviroimentManager::NextTemplate()
{
    const int count = static_cast<int>(enviPrefabs.size());
    for (int step = 0; step < count; ++step)
    {
        // prefabIndex grows without wrapping, so the remainder picks the slot. With 3 slots,
        // prefabIndex 4 and slot 1 empty, step 1 takes slot 2 and prefabIndex becomes 5;
        // SpawnChild then makes it 6, which is slot 0.
        const int at = (prefabIndex + step) % count;
        if (Platform::GameObject* prefab = enviPrefabs[static_cast<std::size_t>(at)].Get())
        {
            prefabIndex += step;
            return prefab;
        }
    }
    return nullptr;
}

void EnviroimentManager::SpawnChild(const std::shared_ptr<RoadData>& rd)
{
    if (ignoreSpawnChild || topPos == nullptr || gameCameraTransform == nullptr || !rd ||
        rd->time() < 10.0f || rd->process < songProcessBegin || rd->process > songProcessEnd ||
        rd->time() < spawnLastTime + spawnInterval)
    {
        return;
    }
    const Platform::Vector3 camera = gameCameraTransform->position();
    const bool behindRoad = zCurr > 0.0f;
    // The depth factor divides by the camera's z. Leaving before spawnLastTime is written means a
    // refused spawn does not use up the interval.
    if (behindRoad && camera.z == 0.0f)
    {
        return;
    }
    Platform::GameObject* prefab = NextTemplate();
    if (prefab == nullptr)
    {
        return;
    }
    // The time is stored before the copy is taken, so a failed take still waits out the interval.
    // The turn only advances at the end, so the same template is tried again.
    spawnLastTime = rd->time();
    EnviroimentController* piece = TakeChild(prefab, Platform::Vector3::Zero());
    if (piece == nullptr)
    {
        return;
    }

    yCam = camera.y;
    Platform::Vector3 position{rd->start.x, yCam + topPos->localPosition().y, rd->start.z};
    if (behindRoad)
    {
        xCam = camera.x;
        zCam = camera.z;
        // With the camera at z -10 and zCurr 30 the factor is (10 + 30) / 10 = 4, so a road x of
        // 1.5 lands 6 units from the camera's x.
        const float depth = (std::fabs(zCam) + zCurr) / std::fabs(zCam);
        position.x = xCam + depth * rd->start.x;
        position.y = (yCam + yTop * depth) / scaleRatio;
    }
    if (isAlwaysCenter)
    {
        position.x = 0.0f;
    }
    piece->DoInit(rd, gameCameraTransform, spriteOrderInLayer, position, yCam);
    allChildren.emplace_back(piece);
    prefabIndex += 1;
}
