#pragma once
// The root component of a character skin: a scene template from the
// character catalogue, created under the player. It names the rope's anchor
// on the character, its animation component and the catalogue item it
// shows (set by the player when it creates the skin).
#include "data/ItemData.h"
#include "gameplay/Controller.h"

#include <memory>

class CharacterAnim;

class CharacterScript : public Controller
{
public:
    Platform::Transform* RopeTransform = nullptr;
    CharacterAnim* anim = nullptr;
    std::shared_ptr<CharacterData> currentData;

protected:
    void RemapReferences(const Platform::ReferenceMap& map) override;
};
