/*
 * Moves a camera transform towards a followed transform by one damped step per late frame, keeping
 * an offset measured once at creation. The velocity member carries the damping from frame to
 * frame, so it has to persist between calls. A balloon change, subscribed at start and removed on
 * destruction, can also reset the position. Other code reaches the camera through the static
 * instance, which the most recently created controller holds.
 */
#include "gameplay/CameraController.h"

#include "data/SkinDatas.h"
#include "gameplay/GameStateManager.h"
#include "platform/math/SmoothDamp.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

CameraController* CameraController::instance = nullptr;

Platform::Transform* CameraController::CameraTransform()
{
    return instance != nullptr ? instance->cameraTransform : nullptr;
}

void CameraController::OnCreate()
{
    Controller::OnCreate();
    instance = this;
    if (cameraTransform == nullptr)
    {
        cameraTransform = &transform();
    }
    if (targetFollow != nullptr)
    {
        // With the camera at local y 5 and the target at world y 2, offset.y is 3, so the follow
        // aims 3 above the target.
        offset = cameraTransform->localPosition() - targetFollow->position();
    }
    IsFollowing = true;
}

void CameraController::OnStart()
{
    balloonSubscription =
        BalloonDatas::OnChanged.Add([this](const std::shared_ptr<BalloonData>& current,
                                           const std::vector<std::shared_ptr<BalloonData>>& unlocked)
                                    { BalloonDatas_OnChanged(current, unlocked); });
}

void CameraController::OnDestroy()
{
    BalloonDatas::OnChanged.Remove(balloonSubscription);
    // A later controller may already have taken the static over, so only its current holder clears
    // it.
    if (instance == this)
    {
        instance = nullptr;
    }
}

void CameraController::BalloonDatas_OnChanged(const std::shared_ptr<BalloonData>& /*current*/,
                                              const std::vector<std::shared_ptr<BalloonData>>& /*unlocked*/)
{
    const GameState state = GameStateManager::CurrentState();
    if ((state == GameState::GameOver || state == GameState::Complete) && cameraTransform != nullptr)
    {
        cameraTransform->SetLocalPosition(Platform::Vector3::Zero());
    }
}

void CameraController::GameStateManager_OnStateChanged(GameState /*current*/, GameState /*last*/)
{
}

void CameraController::OnLateFrame()
{
    if (!IsFollowing || cameraTransform == nullptr || targetFollow == nullptr)
    {
        return;
    }
    const Platform::Vector3 p = cameraTransform->localPosition();
    const Platform::Vector3 target = targetFollow->position();
    const float smoothed = Platform::Time::smoothFrameTime();
    const float dt = Platform::Time::frameTime();
    // With target.x 2, followDeltaX 0.75 and offset.x 0 the camera aims at x 1.5.
    const float x =
        Platform::SmoothDamp(p.x, target.x * followDeltaX + offset.x, velocity.x, smoothed * speedX, dt);
    const float y = Platform::SmoothDamp(p.y, target.y + offset.y, velocity.y, smoothed * speedY, dt);
    // The sideways step is dropped together with the vertical one, so x also holds still while y
    // is not above 0.
    if (y > 0.0f)
    {
        cameraTransform->SetLocalPosition({x, y, p.z});
    }
}

void CameraController::RemapReferences(const Platform::ReferenceMap& map)
{
    Controller::RemapReferences(map);
    map.Remap(cameraTransform);
    map.Remap(targetFollow);
}
