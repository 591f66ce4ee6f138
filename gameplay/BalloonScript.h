#pragma once
// BalloonScript: the root component of a balloon skin, created under the
// player from the balloon catalogue. It exposes the rope's anchor at the
// balloon's bottom, the visible balloon object and the catalogue item it
// shows (set by the player), and places itself for the player.
//
// While active it pops with a sound when the run is lost (entering
// WaitGameOver plays "sfx_bombexplode"); it listens to the game state from
// its activation to its deactivation.
#include "data/ItemData.h"
#include "gameplay/GameState.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

#include <memory>

class BalloonScript : public Platform::Component
{
public:
    // The object at the balloon's bottom where the rope ends.
    Platform::Handle<Platform::GameObject> RopeTransfrom;
    // The visible balloon.
    Platform::Handle<Platform::GameObject> MainObject;
    std::shared_ptr<BalloonData> currentData;

    // Shows or hides MainObject.
    void SetActive(bool value);
    void SetLocalPosition(float x, float y, float z);
    void SetLocalEulerAngles(float x, float y, float z);
    // World Euler angles.
    void SetRotation(float x, float y, float z);
    // Own local y scale.
    void SetScaleY(float y);
    // World position.
    Platform::Vector3 Position() const;

    void RemapReferences(const Platform::ReferenceMap& map) override
    {
        map.Remap(RopeTransfrom);
        map.Remap(MainObject);
    }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void GameStateChanged(GameState current, GameState last);

    Platform::EventId stateHandler = 0;
};
