/*
 * Carries the player forward and swaps the character skin it wears. DoInitGame and DoRebornGame
 * both go through StartPose, which leaves the mover stopped until SetIsMoving(true); DoUpdate then
 * advances it, and DoWaitGameOver or DoWaitGameComplete closes the run. DoInitGame has to come
 * before DoRebornGame, because the second works out its point from the speed the first one stored.
 */
#include "gameplay/PlayerMoveController.h"

#include "platform/core/Log.h"
#include "platform/math/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

void PlayerMoveController::OnCreate()
{
    Controller::OnCreate();
    if (!dragCtrl)
    {
        dragCtrl = GetComponentInChildren<PlayerDragController>(true);
    }
}

void PlayerMoveController::OnStart()
{
    // ChangeCharacter puts each replacement at the position read here. With no character at start,
    // the default (0, -1, 0) stays in use.
    if (auto* character = Character.Get())
    {
        characterPositionAtStart = character->transform().localPosition();
    }
}

void PlayerMoveController::RemapReferences(const Platform::ReferenceMap& map)
{
    map.Remap(dragCtrl);
    map.Remap(Character);
}

void PlayerMoveController::SetIsMoving(bool value)
{
    isMoving = value;
    if (auto* drag = dragCtrl.Get())
    {
        drag->isActive = value;
    }
}

void PlayerMoveController::StartPose(Platform::Vector3 position)
{
    SetIsMoving(false);
    // The player's bodies are kinematic and carry no velocity of their own:
    // placing the transforms is all a reset needs.
    if (auto* character = Character.Get())
    {
        character->transform().SetLocalEulerAngles(Platform::Vector3::Zero());
    }
    transform().SetLocalPosition(position);
    transform().SetLocalEulerAngles(Platform::Vector3::Zero());
    if (auto* drag = dragCtrl.Get())
    {
        drag->Reset(false);
    }
}

void PlayerMoveController::DoInitGame(Platform::Vector3 value)
{
    speed = value;
    StartPose(Platform::Vector3::Zero());
}

void PlayerMoveController::DoRebornGame(float time)
{
    // With speed (0, 8, 0) and time 2.5 the mover is placed at (0, 20, 0).
    StartPose(speed * time);
}

void PlayerMoveController::DoWaitGameOver()
{
    SetIsMoving(false);
    if (auto* drag = dragCtrl.Get())
    {
        drag->Reset(true);
    }
}

void PlayerMoveController::DoWaitGameComplete()
{
    if (auto* drag = dragCtrl.Get())
    {
        // Clears only the drag's flag and leaves isMoving alone, so DoUpdate keeps advancing the
        // mover. Calling SetIsMoving(false) here would stop the character as well.
        drag->isActive = false;
        drag->Reset(true);
    }
}

void PlayerMoveController::DoUpdate(float elapsed, float dt)
{
    if (isMoving)
    {
        Platform::Transform& own = transform();
        own.SetPosition(own.position() + own.rotation() * (speed * dt));
    }
    // Outside the isMoving test, so the drag still gets its update after a lost run has stopped
    // the mover.
    if (auto* drag = dragCtrl.Get())
    {
        drag->DoUpdate(elapsed, dt);
    }
}

void PlayerMoveController::ChangeCharacter(const std::shared_ptr<CharacterData>& data)
{
    CharacterScript* current = Character.Get();
    if (current == nullptr || !current->currentData || !data)
    {
        Platform::Log::Error("Character cannot be NULL");
        return;
    }
    // The object already shows this prefab, so only its item is replaced: no turn and no new
    // object.
    if (!current->currentData->name && current->currentData->prefab == data->prefab)
    {
        // The look the scene started with, before the saved game named it.
        current->currentData = data;
        return;
    }
    if (current->currentData->Name() == data->Name())
    {
        Platform::Transform& tf = current->transform();
        Platform::Vector3 scale = tf.localScale();
        // Flips the sign and keeps the size: 1 becomes -1, and choosing the same item again gives
        // 1.
        scale.x = -scale.x;
        tf.SetLocalScale(scale);
        return;
    }
    PlayerDragController* drag = dragCtrl.Get();
    // Uses find because operator[] would insert an empty entry for an unknown prefab.
    const auto found = characterTemplates.find(data->prefab);
    Platform::GameObject* prefab = found != characterTemplates.end() ? found->second.Get() : nullptr;
    if (drag == nullptr || prefab == nullptr)
    {
        Platform::Log::Error("Character '" + data->Name() + "' have no scene template");
        return;
    }
    Platform::GameObject& made = scene().Instantiate(*prefab, &drag->gameObject());
    auto* script = made.GetComponent<CharacterScript>();
    if (script == nullptr)
    {
        Platform::Log::Error("Character '" + data->Name() + "' have no CharacterScript");
        // Character still refers to the old skin at this point, so a failed change leaves the
        // player as it was.
        scene().Destroy(made);
        return;
    }
    Character = script;
    script->currentData = data;
    Platform::Transform& tf = script->transform();
    tf.SetLocalPosition(characterPositionAtStart);
    // A draw of 0 gives -0.5 and so -1; a draw of 1 gives 0.5 and so 1.
    const float facing = static_cast<float>(Platform::Random::Range(0, 2)) - 0.5f > 0.0f ? 1.0f : -1.0f;
    Platform::Vector3 scale = tf.localScale();
    scale.x = facing;
    tf.SetLocalScale(scale);
    // current was read before Character was reassigned, so this removes the old object, and only
    // once its replacement is in place.
    scene().Destroy(current->gameObject());
}

Platform::Vector3 PlayerMoveController::Position() const
{
    // Without a drag controller the mover's own world position stands in.
    if (auto* drag = dragCtrl.Get())
    {
        return drag->transform().position();
    }
    return transform().position();
}

Platform::Handle<Platform::GameObject> PlayerMoveController::RopeTransform() const
{
    if (auto* character = Character.Get())
    {
        return character->RopeTransform;
    }
    return {};
}

void PlayerMoveController::SetRotation(float x, float y, float z)
{
    if (auto* character = Character.Get())
    {
        character->transform().SetEulerAngles({x, y, z});
    }
}
