#pragma once
// The group of menu backdrop objects: it switches its children off once the
// game camera has climbed away from it, and on again for the menu states.
//
// - Before the first frame: the camera is the one tagged "GameCamera" when
//   none is set; the direct children are read; it subscribes to the game
//   state and to balloon changes. Without a camera it logs "Cannot find
//   GameCamera in Scene" (error) and switches itself off, leaving its
//   children as they are.
// - Each late frame, once more than `interval` seconds have gathered: the
//   children should be active while the camera is less than 100 units above
//   the group; on a change they are all switched.
// - Entering Idle, RebornContinue, RebornCheckPoint, Restart or Next
//   switches them all on; so does a balloon change while they are off.
#include "data/ItemData.h"
#include "gameplay/GameState.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

#include <memory>
#include <vector>

class BackgroundMain : public Platform::Component
{
public:
    // Children stay on while the camera is less than this far above.
    static constexpr float VisibleHeight = 100.0f;

    Platform::Transform* gameCameraTransform = nullptr;
    std::vector<Platform::Handle<Platform::GameObject>> children;
    Platform::Transform* tf = nullptr;
    float elapsed = 0.0f;
    float interval = 1.0f;
    bool active = true;

    void GameStateChanged(GameState current, GameState last);
    void BalloonDatas_OnChanged(const std::shared_ptr<BalloonData>& current,
                                const std::vector<std::shared_ptr<BalloonData>>& unlocked);

    void RemapReferences(const Platform::ReferenceMap& map) override;

protected:
    void OnStart() override;
    void OnLateFrame() override;
    void OnDestroy() override;

private:
    void SetChildrenActive(bool value);

    Platform::EventId stateSubscription = 0;
    Platform::EventId balloonSubscription = 0;
};
