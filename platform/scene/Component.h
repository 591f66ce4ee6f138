#pragma once
// Component: the base of every behaviour attached to a scene object.
//
// A component is created with GameObject::AddComponent<T>() and lives until
// its object (or the component itself) is destroyed. The engine calls its
// hooks; override the ones you need (all are empty here):
//
//   OnCreate       once, when the component comes alive (see the rules below)
//   OnEnabled      when it becomes active (its object active in the hierarchy)
//   OnStart        once, before its first OnFrame
//   OnFrame        every frame, while active
//   OnLateFrame    every frame after every OnFrame, while active
//   OnDisabled     when it becomes inactive, and before OnDestroy
//   OnAppPause(p)  when the application is paused (true) or resumed (false)
//   OnAppQuit      when the application quits
//   OnDestroy      once, when it is destroyed, if it ever got OnCreate
//
// When hooks run:
// - Scene load (Engine::Load): every component of every active object gets
//   OnCreate and then, at once, OnEnabled, component by component in scene
//   order (depth first, parents before children, siblings in order,
//   components in the order they were added); then every one of them gets
//   OnStart, again in scene order, all before the first frame.
// - Run time (after the load): AddComponent on an active object, and
//   Scene::Instantiate, call OnCreate and OnEnabled inside the call, so they
//   have run when the call returns; OnStart follows in the pending-OnStart
//   phase of the next frame (see Engine.h), before the component's first
//   OnFrame. A component never gets OnFrame or OnLateFrame before OnStart.
// - Inactive objects: a component on an object that is not active in the
//   hierarchy gets no hooks at all. It gets OnCreate (and OnEnabled) on the
//   first activation of its object, and OnStart in the next pending-OnStart
//   phase after that. Deactivation calls OnDisabled and stops the
//   component's routines; activation calls OnEnabled again.
// - OnAppPause and OnAppQuit go to every component that has had OnCreate and
//   is active, in scene order.
// - Destruction is deferred to the end of the frame (Scene::Destroy); then
//   an active component gets OnDisabled, its routines stop, and it gets
//   OnDestroy if it ever had OnCreate.
// - An exception thrown out of a hook is logged as an exception and the
//   frame goes on with the next call.
//
// Copying: Scene::Instantiate clones components with their copy
// constructor, so a component that should be cloneable must be
// copy-constructible. The engine state of the copy (its object, hooks
// already run, routines) starts fresh; fields are copied as they are. Once
// the whole subtree is copied, and before any hook of the copy runs, every
// copied component gets RemapReferences with the map from the originals to
// their copies: a component that holds handles or pointers to objects,
// transforms or components overrides it and passes each such field to
// ReferenceMap::Remap, so references into the copied subtree name the
// copy's counterparts and references outside it stay.
#include "platform/routine/Routine.h"
#include "platform/scene/Handle.h"
#include "platform/scene/ReferenceMap.h"

#include <memory>

namespace Platform
{

class GameObject;
class Scene;
class Transform;

class Component : public std::enable_shared_from_this<Component>
{
public:
    virtual ~Component() = default;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;
    Scene& scene() const;

    // True while the object is active in the hierarchy and the component has
    // had OnEnabled (and not OnDisabled since).
    bool isActiveAndEnabled() const { return enabledNow; }
    bool isCreated() const { return created; }
    bool isStarted() const { return started; }
    // True from Scene::Destroy of this component until it is gone.
    bool isDestroying() const { return destroyQueued; }

    // Components of the same object, or of it and its children (see GameObject).
    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;

    // Starts a routine with this component as its host. Its first step runs
    // at once, inside this call. A host that is not active cannot start
    // routines: the call logs a warning and returns an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    // Stops one routine of this host (nothing if it is over or not ours).
    void StopRoutine(const RoutineHandle& routine);
    void StopAllRoutines();

    // A weak handle to this component as T (T must be its type or a base).
    template <typename T = Component> Handle<T> handle() { return Handle<T>(static_cast<T*>(this)); }

protected:
    Component() = default;
    // Copies only the fields of subclasses; the engine state starts fresh.
    Component(const Component&) : std::enable_shared_from_this<Component>() {}

    virtual void OnCreate() {}
    virtual void OnStart() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnAppPause(bool paused) { (void)paused; }
    virtual void OnAppQuit() {}
    virtual void OnDestroy() {}
    // After Scene::Instantiate copied this component (see above).
    virtual void RemapReferences(const ReferenceMap& map) { (void)map; }

private:
    friend class GameObject;
    friend class Scene;

    GameObject* owner = nullptr;
    bool created = false;
    bool started = false;
    bool enabledNow = false;
    bool startQueued = false;
    bool destroyQueued = false;
};

} // namespace Platform

#include "platform/scene/GameObject.h"
