#pragma once
// Contact relays of a road piece.
//
// Each relay (an Ignite kind) sits on a collider object of the piece and
// hears one kind of contact (enter or exit, two- or three-dimensional) with a
// collider of one tag; on a match it fires (Execute with the other collider's
// object). Firing:
//  1. With onlyOneExecution, a relay that has fired since its object was last
//     activated does nothing.
//  2. A relay whose piece (controller) is not alive does nothing; neither
//     does one its Trigger never set up.
//  3. Otherwise it notes that it fired, raises OnExecute (when bound) and
//     hands itself and the target to its Trigger, which passes them to
//     TriggerManager::Execute for routing (TriggerManager.h).
// Activation clears the fired flag, so a pooled piece spawned again fires
// again.
//
//   Kind                       Hears            Tag          Routed to
//   IgnitePlayerMainEnter2D    2D enter         "Player"     OnPlayerMainEnter
//   IgnitePlayerMainExit2D     2D exit          "Player"     OnPlayerMainExit
//   IgnitePlayerSubEnter2D     2D enter         "PlayerSub"  OnPlayerSubEnter
//   IgnitePlayerSubExit2D      2D exit          "PlayerSub"  nothing
//   IgniteGarbageEnter2D       2D enter         "Garbage"    nothing
//   IgnitePlayerMainEnter      3D enter         "Player"     nothing
//   IgnitePlayerMainExit       3D exit          "Player"     nothing
//   IgnitePlayerInRange        3D enter         "Player"     nothing
//   IgnitePlayerOutRange       3D exit          "Player"     nothing
//   IgnitePlayerSubEnter       3D enter         "PlayerSub"  nothing
//   IgnitePlayerSubExit        3D exit          "PlayerSub"  nothing
//   IgniteGarbageEnter         3D enter         "Garbage"    nothing
// Kinds routed to nothing still raise their own OnExecute; a class derived
// from a routed kind is routed like it.
#include "gameplay/Controller.h"
#include "platform/core/Event.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

#include <string_view>

class Trigger;

// A parameterless event whose handlers the scene binds.
using TriggerEvent = Platform::SceneEvent<>;

// The collider tags the relays test.
namespace ColliderTag
{
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view PlayerSub = "PlayerSub";
inline constexpr std::string_view Garbage = "Garbage";
} // namespace ColliderTag

class Ignite : public Platform::Component,
               public Platform::TriggerHandler2D,
               public Platform::TriggerHandler3D
{
public:
    TriggerEvent OnExecute;
    bool onlyOneExecution = false;
    // Fired since the object was last activated.
    bool isExecuted = false;

    // The piece this relay belongs to, set by its Trigger.
    Controller* controller() const { return owner.Get(); }
    void SetController(Controller* value) { owner = Platform::Handle<Controller>(value); }
    Trigger* trigger() const { return relay.Get(); }

    void Setup(Trigger& t, Controller* c);
    // The firing rule above.
    virtual void Execute(Platform::GameObject& target);

protected:
    void OnEnabled() override;
    // Fires when other's object carries the tag.
    void ExecuteWhenTagged(Platform::Component& other, std::string_view tag);

private:
    Platform::Handle<Controller> owner;
    Platform::Handle<Trigger> relay;
};

class IgnitePlayerMainEnter2D : public Ignite
{
public:
    void OnTriggerEnter2D(Platform::Collider2D& other) override
    {
        ExecuteWhenTagged(other, ColliderTag::Player);
    }
};

class IgnitePlayerMainExit2D : public Ignite
{
public:
    void OnTriggerExit2D(Platform::Collider2D& other) override
    {
        ExecuteWhenTagged(other, ColliderTag::Player);
    }
};

class IgnitePlayerSubEnter2D : public Ignite
{
public:
    void OnTriggerEnter2D(Platform::Collider2D& other) override
    {
        ExecuteWhenTagged(other, ColliderTag::PlayerSub);
    }
};

class IgnitePlayerSubExit2D : public Ignite
{
public:
    void OnTriggerExit2D(Platform::Collider2D& other) override
    {
        ExecuteWhenTagged(other, ColliderTag::PlayerSub);
    }
};

class IgniteGarbageEnter2D : public Ignite
{
public:
    void OnTriggerEnter2D(Platform::Collider2D& other) override
    {
        ExecuteWhenTagged(other, ColliderTag::Garbage);
    }
};

class IgnitePlayerMainEnter : public Ignite
{
public:
    void OnTriggerEnter(Platform::Collider& other) override { ExecuteWhenTagged(other, ColliderTag::Player); }
};

class IgnitePlayerMainExit : public Ignite
{
public:
    void OnTriggerExit(Platform::Collider& other) override { ExecuteWhenTagged(other, ColliderTag::Player); }
};

class IgnitePlayerInRange : public Ignite
{
public:
    void OnTriggerEnter(Platform::Collider& other) override { ExecuteWhenTagged(other, ColliderTag::Player); }
};

class IgnitePlayerOutRange : public Ignite
{
public:
    void OnTriggerExit(Platform::Collider& other) override { ExecuteWhenTagged(other, ColliderTag::Player); }
};

class IgnitePlayerSubEnter : public Ignite
{
public:
    void OnTriggerEnter(Platform::Collider& other) override
    {
        ExecuteWhenTagged(other, ColliderTag::PlayerSub);
    }
};

class IgnitePlayerSubExit : public Ignite
{
public:
    void OnTriggerExit(Platform::Collider& other) override
    {
        ExecuteWhenTagged(other, ColliderTag::PlayerSub);
    }
};

class IgniteGarbageEnter : public Ignite
{
public:
    void OnTriggerEnter(Platform::Collider& other) override
    {
        ExecuteWhenTagged(other, ColliderTag::Garbage);
    }
};
