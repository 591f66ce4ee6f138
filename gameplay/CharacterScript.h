#pragma once
// CharacterScript: the root component of a character skin, created under the
// player from the character catalogue. It exposes the rope's anchor on the
// character, its animation and the catalogue item it shows (set by the
// player).
#include "data/ItemData.h"
#include "gameplay/Controller.h"
#include "platform/scene/GameObject.h"

#include <memory>

class CharacterAnim;

class CharacterScript : public Controller
{
public:
    // The object the rope hangs from.
    Platform::Handle<Platform::GameObject> RopeTransform;
    Platform::Handle<CharacterAnim> anim;
    std::shared_ptr<CharacterData> currentData;

    void RemapReferences(const Platform::ReferenceMap& map) override;
};
