/*
 * Switches a group of child objects by the camera's height above it. OnStart finds the camera,
 * stores the children and subscribes to two events; OnLateFrame then compares heights at
 * intervals, while the event handlers can switch the group on between those checks. The active
 * flag records the last state applied, and both paths must keep it in step with the children.
 */
#include "gameplay/BackgroundMain.h"

#include "data/SkinDatas.h"
#include "gameplay/GameStateManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Time.h"

void BackgroundMain::OnStart()
{
    tf = &transform();
    if (gameCameraTransform == nullptr)
    {
        if (Platform::GameObject* camera = scene().FindWithTag("GameCamera"))
        {
            gameCameraTransform = &camera->transform();
        }
    }
    if (gameCameraTransform == nullptr)
    {
        // Reading a missing camera every interval would fail every time:
        // the group stays as it is and this component rests.
        Platform::Log::Error("Cannot find GameCamera in Scene");
        // Returning here also skips both subscriptions, so their ids stay 0.
        SetEnabled(false);
        return;
    }
    children.clear();
    for (std::size_t i = 0; i < gameObject().childCount(); ++i)
    {
        children.push_back(gameObject().GetChild(i).handle());
    }
    elapsed = 0.0f;
    active = true;
    // The callbacks capture this, so both must be removed in OnDestroy before the component goes
    // away.
    stateSubscription = GameStateManager::OnStateChanged.Add([this](GameState current, GameState last)
                                                             { GameStateChanged(current, last); });
    balloonSubscription =
        BalloonDatas::OnChanged.Add([this](const std::shared_ptr<BalloonData>& current,
                                           const std::vector<std::shared_ptr<BalloonData>>& unlocked)
                                    { BalloonDatas_OnChanged(current, unlocked); });
}

void BackgroundMain::OnDestroy()
{
    GameStateManager::OnStateChanged.Remove(stateSubscription);
    BalloonDatas::OnChanged.Remove(balloonSubscription);
}

void BackgroundMain::OnLateFrame()
{
    elapsed += Platform::Time::frameTime();
    if (elapsed <= interval || gameCameraTransform == nullptr)
    {
        return;
    }
    // The excess is dropped, not carried over: with an interval of 1, a check made at 1.02 s
    // starts the next wait from 0.
    elapsed = 0.0f;
    // The difference is signed: 99 units above keeps the children on, exactly 100 turns them off,
    // and a camera below the group counts as near.
    const bool want = gameCameraTransform->position().y - tf->position().y < VisibleHeight;
    if (want != active)
    {
        active = want;
        SetChildrenActive(active);
    }
}

void BackgroundMain::GameStateChanged(GameState current, GameState /*last*/)
{
    switch (current)
    {
    case GameState::Idle:
    case GameState::RebornContinue:
    case GameState::RebornCheckPoint:
    case GameState::Restart:
    case GameState::Next:
        // Set together with the children, so the next height check sees the true state and can
        // switch them off again if the camera is still far up.
        active = true;
        SetChildrenActive(true);
        break;
    default:
        break;
    }
}

void BackgroundMain::BalloonDatas_OnChanged(const std::shared_ptr<BalloonData>& /*current*/,
                                            const std::vector<std::shared_ptr<BalloonData>>& /*unlocked*/)
{
    if (!active)
    {
        active = true;
        SetChildrenActive(true);
    }
}

void BackgroundMain::SetChildrenActive(bool value)
{
    for (const auto& child : children)
    {
        // A child destroyed since OnStart gives null here and is passed over.
        if (Platform::GameObject* object = child.Get())
        {
            object->SetActive(value);
        }
    }
}

void BackgroundMain::RemapReferences(const Platform::ReferenceMap& map)
{
    map.Remap(gameCameraTransform);
    map.Remap(tf);
    for (auto& child : children)
    {
        map.Remap(child);
    }
}
