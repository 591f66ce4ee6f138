#pragma once
// PlayerFollowController: the balloon that trails the character on its rope,
// and the balloon skin.
//
// At the start pose (DoInitGame) it stands distanceWithTarget above the
// follow target, keeps that offset, shows the balloon and resets the skin's
// local placement. While following, each update moves its local x and y
// towards the target's position plus the offset with the critically damped
// smoothing step over the smoothed frame time T: y with smooth time T, x with
// clamp(followSpeed - |sideways lag|, 1, followSpeed) x T, so the farther the
// balloon lags sideways, the faster it catches up. A lost run stops the
// follow and hides the balloon.
//
// Changing the balloon (ChangeBalloon) follows the character's rules, except
// that the current item again changes nothing; the errors read "Balloon
// cannot be NULL" and "Balloon '<name>' have no BalloonScript".
#include "data/ItemData.h"
#include "gameplay/BalloonScript.h"
#include "gameplay/Controller.h"
#include "platform/math/Math.h"

#include <map>
#include <memory>
#include <string>

class PlayerFollowController : public Controller
{
public:
    bool IsFollowing = false;
    Platform::Handle<Platform::GameObject> followTarget;
    float followSpeed = 10.0f;
    float distanceWithTarget = 1.5f;
    // The object under which balloon skins are created.
    Platform::Handle<Platform::GameObject> BalloonParentTf;
    Platform::Handle<BalloonScript> Balloon;
    // The balloon skins by their items' prefab names (scene data).
    std::map<std::string, Platform::Handle<Platform::GameObject>> balloonTemplates;

    Platform::Vector3 offset = Platform::Vector3::Zero();
    Platform::Vector3 followVelocity = Platform::Vector3::Zero();
    Platform::Vector3 balloonPositionAtStart = Platform::Vector3::Zero();

    void DoInitGame();
    void DoWaitGameOver();
    void DoUpdate(float elapsed, float dt) override;
    void ChangeBalloon(const std::shared_ptr<BalloonData>& data);

    // Forwarded to the current balloon (nothing without one).
    void SetRotation(float x, float y, float z);
    void SetScaleY(float y);
    Platform::Vector3 Position() const;
    Platform::Handle<Platform::GameObject> RopeBottomTransform() const;

    void RemapReferences(const Platform::ReferenceMap& map) override;

protected:
    void OnCreate() override;
};
