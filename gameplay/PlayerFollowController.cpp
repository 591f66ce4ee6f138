/*
 * Keeps a balloon trailing its target and replaces the balloon object when the skin changes.
 * DoInitGame measures the offset that DoUpdate adds to the target's position, so it has to run
 * before IsFollowing is switched on from outside. The forwarding methods act on the balloon held
 * at that moment; after ChangeBalloon, a rope end fetched earlier belongs to the old balloon and
 * must be fetched again.
 */
#include "gameplay/PlayerFollowController.h"

#include "platform/core/Log.h"
#include "platform/math/SmoothDamp.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>

void PlayerFollowController::OnCreate()
{
    Controller::OnCreate();
    if (auto* balloon = Balloon.Get())
    {
        // The balloon's placement at creation is kept because ChangeBalloon gives it to each
        // replacement.
        balloonPositionAtStart = balloon->transform().localPosition();
    }
}

void PlayerFollowController::RemapReferences(const Platform::ReferenceMap& map)
{
    map.Remap(followTarget);
    map.Remap(BalloonParentTf);
    map.Remap(Balloon);
}

void PlayerFollowController::DoInitGame()
{
    IsFollowing = false;
    if (auto* target = followTarget.Get())
    {
        const Platform::Vector3 goal = target->transform().position();
        transform().SetPosition(goal + Platform::Vector3(0.0f, distanceWithTarget, 0.0f));
        offset = transform().position() - goal;
    }
    if (auto* balloon = Balloon.Get())
    {
        balloon->SetActive(true);
        balloon->SetLocalPosition(0.0f, 1.25f, 0.0f);
        balloon->SetLocalEulerAngles(0.0f, 0.0f, 0.0f);
    }
}

void PlayerFollowController::DoWaitGameOver()
{
    IsFollowing = false;
    if (auto* balloon = Balloon.Get())
    {
        balloon->SetActive(false);
    }
}

void PlayerFollowController::DoUpdate(float /*elapsed*/, float dt)
{
    auto* target = followTarget.Get();
    if (!IsFollowing || target == nullptr)
    {
        return;
    }
    const Platform::Vector3 p = transform().localPosition();
    const Platform::Vector3 goal = target->transform().position() + offset;
    const float smoothed = Platform::Time::smoothFrameTime();
    // With followSpeed 10, a lag of 4 gives a factor of 6, and a lag of 9.5 is raised from 0.5 to
    // 1, so the smooth time never shrinks below one smoothed frame. The clamp requires followSpeed
    // to be at least 1.
    const float sideways = std::clamp(followSpeed - std::fabs(goal.x - p.x), 1.0f, followSpeed);
    // followVelocity is a member because the damping carries its speed from one update to the
    // next; x and y each have their own component.
    const float x = Platform::SmoothDamp(p.x, goal.x, followVelocity.x, sideways * smoothed, dt);
    const float y = Platform::SmoothDamp(p.y, goal.y, followVelocity.y, smoothed, dt);
    transform().SetLocalPosition({x, y, p.z});
}

// Every check that can fail comes before the old balloon is destroyed, so a failed change leaves
// the current one in place. A balloon that already has data is required, because the new item is
// compared with it.
void PlayerFollowController::ChangeBalloon(const std::shared_ptr<BalloonData>& data)
{
    BalloonScript* current = Balloon.Get();
    if (current == nullptr || !current->currentData || !data)
    {
        Platform::Log::Error("Balloon cannot be NULL");
        return;
    }
    if (!current->currentData->name && current->currentData->prefab == data->prefab)
    {
        // The look the scene started with, before the saved game named it.
        current->currentData = data;
        return;
    }
    if (current->currentData->Name() == data->Name())
    {
        return;
    }
    Platform::GameObject* parent = BalloonParentTf.Get();
    // find is used because operator[] would insert an empty entry for an unknown prefab name. An
    // unknown name and a handle that yields nothing both end as a null prefab.
    const auto found = balloonTemplates.find(data->prefab);
    Platform::GameObject* prefab = found != balloonTemplates.end() ? found->second.Get() : nullptr;
    if (parent == nullptr || prefab == nullptr)
    {
        Platform::Log::Error("Balloon '" + data->Name() + "' have no scene template");
        return;
    }
    Platform::GameObject& made = scene().Instantiate(*prefab, parent);
    auto* script = made.GetComponent<BalloonScript>();
    if (script == nullptr)
    {
        Platform::Log::Error("Balloon '" + data->Name() + "' have no BalloonScript");
        // The instance is already under the parent here, so it has to be removed or it would
        // remain beside the current balloon.
        scene().Destroy(made);
        return;
    }
    Balloon = script;
    script->currentData = data;
    script->transform().SetLocalPosition(balloonPositionAtStart);
    // current was read before the handle was redirected, so it still points to the old balloon.
    scene().Destroy(current->gameObject());
}

void PlayerFollowController::SetRotation(float x, float y, float z)
{
    if (auto* balloon = Balloon.Get())
    {
        balloon->SetRotation(x, y, z);
    }
}

void PlayerFollowController::SetScaleY(float y)
{
    if (auto* balloon = Balloon.Get())
    {
        balloon->SetScaleY(y);
    }
}

Platform::Vector3 PlayerFollowController::Position() const
{
    if (auto* balloon = Balloon.Get())
    {
        return balloon->Position();
    }
    return transform().position();
}

// Without a balloon the handle is empty, which PlayerManager's late update takes as having no rope
// anchor.
Platform::Handle<Platform::GameObject> PlayerFollowController::RopeBottomTransform() const
{
    if (auto* balloon = Balloon.Get())
    {
        return balloon->RopeTransfrom;
    }
    return {};
}
