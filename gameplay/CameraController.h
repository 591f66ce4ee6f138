#pragma once
// The game camera's follow of the player (one per scene).
//
// Each late frame, while following, with p the camera's local position and
// T the engine's smoothed frame time:
//   x := smooth(p.x, target.x x followDeltaX + offset.x, T x speedX)
//   y := smooth(p.y, target.y + offset.y, T x speedY)
// (the critically damped step of Platform::SmoothDamp, target being the
// followed transform's world position), and the camera takes (x, y, p.z)
// only when y > 0: it never goes down to a local height of 0 or below,
// though the smoothing state advances all the same. At 60 frames per second
// it climbs with the player at once and drifts sideways lazily (about 1.4 s),
// three quarters as far as the player.
//
// offset is the camera's local position minus the target's world position
// at creation. A change of balloon while the run is over (GameOver or
// Complete) puts the camera back at local zero.
#include "data/ItemData.h"
#include "gameplay/Controller.h"
#include "gameplay/GameState.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"

#include <memory>
#include <vector>

class CameraController : public Controller
{
public:
    bool IsFollowing = false;
    // The camera's transform; its own when not set.
    Platform::Transform* cameraTransform = nullptr;
    Platform::Transform* targetFollow = nullptr;
    Platform::Vector3 velocity = Platform::Vector3::Zero();
    Platform::Vector3 offset = Platform::Vector3::Zero();
    float speedX = 85.0f;
    float speedY = 3.0f;
    float followDeltaX = 0.75f;

    static CameraController* instance;
    // The live controller's camera transform; nullptr without one.
    static Platform::Transform* CameraTransform();

    void BalloonDatas_OnChanged(const std::shared_ptr<BalloonData>& current,
                                const std::vector<std::shared_ptr<BalloonData>>& unlocked);
    // Not subscribed: the camera ignores the game state.
    void GameStateManager_OnStateChanged(GameState current, GameState last);

    void RemapReferences(const Platform::ReferenceMap& map) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnLateFrame() override;
    void OnDestroy() override;

private:
    Platform::EventId balloonSubscription = 0;
};
