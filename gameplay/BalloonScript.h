#pragma once
// The root component of a balloon skin: a scene template from the balloon
// catalogue, created under the player's balloon parent. It names the rope's
// anchor at the balloon's bottom and the visible balloon, and places itself
// for the player. While active it pops with a sound when the run is lost
// (entering WaitGameOver); it listens to the game state only while active.
#include "data/ItemData.h"
#include "gameplay/GameState.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

#include <memory>

class BalloonScript : public Platform::Component
{
public:
    Platform::Transform* RopeTransfrom = nullptr;
    Platform::GameObject* MainObject = nullptr;
    std::shared_ptr<BalloonData> currentData;

    // Shows or hides MainObject.
    void SetActive(bool value);
    void SetLocalPosition(float x, float y, float z);
    void SetLocalEulerAngles(float x, float y, float z);
    // World Euler angles.
    void SetRotation(float x, float y, float z);
    void SetScaleY(float y);
    Platform::Vector3 Position() const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void RemapReferences(const Platform::ReferenceMap& map) override;

private:
    void GameStateChanged(GameState current, GameState last);

    Platform::EventId stateHandler = 0;
};
