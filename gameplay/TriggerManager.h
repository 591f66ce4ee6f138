#pragma once
// The static relay that turns the three judged contacts into events.
//
// Execute(current, target) routes a fired relay by its kind:
//   IgnitePlayerMainEnter2D  OnPlayerMainEnter(controller, target), then
//                            the live instance's OnPlayerMainEnterEvent
//   IgnitePlayerMainExit2D   OnPlayerMainExit(controller), then OnPlayerMainExitEvent
//   IgnitePlayerSubEnter2D   OnPlayerSubEnter(controller), then OnPlayerSubEnterEvent
//   any other kind, or none  nothing
// The static events go out first, whether or not the scene has a
// TriggerManager; its scene-bound events need the live instance (the scene
// must contain one). Subscribing and unsubscribing are atomic (Event.h).
#include "gameplay/Controller.h"
#include "gameplay/Ignite.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

#include <functional>

class TriggerManager : public Platform::Component
{
public:
    using PlayerMainEnterDelegate = std::function<void(Controller*, Platform::GameObject*)>;
    using PlayerMainExitDelegate = std::function<void(Controller*)>;
    using PlayerSubEnterDelegate = std::function<void(Controller*)>;

    // The piece, and the character's collider object.
    static inline Platform::Event<Controller*, Platform::GameObject*> OnPlayerMainEnter;
    static inline Platform::Event<Controller*> OnPlayerMainExit;
    static inline Platform::Event<Controller*> OnPlayerSubEnter;

    TriggerEvent OnPlayerMainEnterEvent;
    TriggerEvent OnPlayerMainExitEvent;
    TriggerEvent OnPlayerSubEnterEvent;

    // The last created TriggerManager, while it lives.
    static TriggerManager* instance() { return liveInstance; }

    static void Execute(Ignite* current, Platform::GameObject& target);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    static inline TriggerManager* liveInstance = nullptr;
};
