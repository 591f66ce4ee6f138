#pragma once
// PlayerMoveController: the player's forward motion and its character skin.
// Its object carries the drag controller's object, which carries the
// character.
//
// While moving, each update translates the mover by speed x dt along its own
// axes, then updates the drag; so after t seconds of play the character is
// at speed x t. IsMoving switches the drag controller's alive flag with it.
//
// Start pose (DoInitGame; DoRebornGame puts the mover at speed x time, the
// point reached at that song time): not moving, drag off and at x 0 (a glide
// back to 0 still under way is ended, so it cannot fight the next run's
// steering), mover and character unrotated. The end of a lost run stops the
// mover and glides the drag back to x 0 over 5 s; the end of a complete run
// only turns the drag off and glides, while the character runs on.
//
// Changing the character (ChangeCharacter):
// - no current character, or one without its item: the error "Character
//   cannot be NULL";
// - the current item again: the character turns to face the other way;
// - else the item's scene template (characterTemplates, by the item's
//   prefab) is created under the drag object; without a CharacterScript it is
//   destroyed with the error "Character '<name>' have no CharacterScript",
//   else it becomes the character at the start position, facing left or
//   right at random, and the old one is destroyed.
#include "data/ItemData.h"
#include "gameplay/CharacterScript.h"
#include "gameplay/Controller.h"
#include "gameplay/PlayerDragController.h"
#include "platform/math/Math.h"

#include <map>
#include <memory>
#include <string>

class PlayerMoveController : public Controller
{
public:
    Platform::Handle<PlayerDragController> dragCtrl;
    Platform::Handle<CharacterScript> Character;
    // The character skins by their items' prefab names (scene data).
    std::map<std::string, Platform::Handle<Platform::GameObject>> characterTemplates;

    Platform::Vector3 speed = Platform::Vector3::Zero();
    Platform::Vector3 characterPositionAtStart = Platform::Vector3(0.0f, -1.0f, 0.0f);

    bool IsMoving() const { return isMoving; }
    void SetIsMoving(bool value);

    void DoInitGame(Platform::Vector3 value);
    void DoRebornGame(float time);
    void DoWaitGameOver();
    void DoWaitGameComplete();
    void DoUpdate(float elapsed, float dt) override;
    void ChangeCharacter(const std::shared_ptr<CharacterData>& data);

    // The drag object's world position.
    Platform::Vector3 Position() const;
    // The current character's rope anchor (empty without one).
    Platform::Handle<Platform::GameObject> RopeTransform() const;
    // World Euler angles of the character.
    void SetRotation(float x, float y, float z);

    void RemapReferences(const Platform::ReferenceMap& map) override;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void StartPose(Platform::Vector3 position);

    bool isMoving = false;
};
