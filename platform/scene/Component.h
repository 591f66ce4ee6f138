#pragma once
// Component: the base of every behaviour attached to a scene object.
//
// A component is created with GameObject::AddComponent<T>() and lives until
// its object (or the component itself) is destroyed. The engine calls its
// hooks; override the ones you need (all are empty here):
//
//   OnCreate       once, when the component comes alive (see the rules below)
//   OnEnabled      when it becomes active and enabled (its object active in
//                  the hierarchy and its own enabled flag on)
//   OnStart        once, before its first OnFrame
//   OnFrame        every frame, while active and enabled
//   OnLateFrame    every frame after every OnFrame, while active and enabled
//   OnDisabled     when it stops being active and enabled, and before
//                  OnDestroy (if it was active and enabled then)
//   OnAppPause(p)  when the application is paused (true) or resumed (false)
//   OnAppQuit      when the application quits
//   OnDestroy      once, when it is destroyed, if it ever got OnCreate
//
// When hooks run:
// - Scene load (Engine::Load): every component of every active object gets
//   OnCreate and then, at once, OnEnabled, component by component in scene
//   order (depth first, parents before children, siblings in order,
//   components in the order they were added); then every one of them gets
//   OnStart, all before the first frame, in the order they got OnCreate
//   (scene order, with a component that a hook brought alive right after
//   the one whose hook made it). Pending OnStarts always keep the order of
//   OnCreate.
// - Run time (after the load): AddComponent on an active object, and
//   Scene::Instantiate, call OnCreate and OnEnabled inside the call, so they
//   have run when the call returns; OnStart follows in the pending-OnStart
//   phase of the next frame (see Engine.h), before the component's first
//   OnFrame. A component never gets OnFrame or OnLateFrame before OnStart.
// - Inactive objects: a component on an object that is not active in the
//   hierarchy gets no hooks at all. It gets OnCreate (and OnEnabled, when it
//   is enabled) on the first activation of its object, and OnStart in the
//   next pending-OnStart phase after that. Deactivation calls OnDisabled and
//   stops the component's routines; activation calls OnEnabled again.
// - The enabled flag (enabled, SetEnabled) is the component's own switch,
//   on by default. A component that is turned off gets OnDisabled (if it had
//   OnEnabled) and its routines stop; while off it gets no OnEnabled,
//   OnStart, OnFrame or OnLateFrame and cannot start routines. Turned on
//   while its object is active, it gets OnEnabled inside the call, and
//   OnStart in the next pending-OnStart phase if it never had one. Being off
//   does not hold back OnCreate, OnAppPause, OnAppQuit or OnDestroy.
//   isActiveAndEnabled is true only while both the object and the flag are.
// - OnAppPause and OnAppQuit go to every component that has had OnCreate and
//   whose object is active in the hierarchy, in scene order.
// - Destruction is deferred to the end of the frame (Scene::Destroy); then
//   an active and enabled component gets OnDisabled, its routines stop, and
//   it gets OnDestroy if it ever had OnCreate. Once its destruction (or its
//   object's) is asked for, a component gets no more OnCreate, OnEnabled,
//   OnStart, OnFrame or OnLateFrame: one destroyed inside its own OnCreate
//   gets OnDestroy and nothing else.
// - An exception thrown out of a hook is logged as an exception and the
//   frame goes on with the next call.
// - What a frame pass costs: OnFrame and OnLateFrame reach only components
//   that are active and enabled and override them; the engine keeps one list
//   per hook in scene order, changed as components come and go, so inactive
//   and pooled objects and components without the hook cost the frame
//   nothing. Their empty defaults are private: an override cannot call them.
// - A change during a pass (OnFrame or OnLateFrame): a component turned off,
//   deactivated or destroyed before its turn is not called; one turned on by
//   its flag is called in this pass when its place in scene order is still
//   ahead; one whose object comes alive, is activated or moved under an
//   active parent during the pass waits for the next pass; a moved object
//   keeps its place in the pass and takes its new place from the next one.
//
// Copying: Scene::Instantiate clones components with their copy
// constructor, so a component that should be cloneable must be
// copy-constructible. The copy keeps the enabled flag; the rest of its
// engine state (its object, hooks already run, routines) starts fresh;
// fields are copied as they are. Once the whole subtree is copied, and
// before any hook of the copy runs, every copied component gets
// RemapReferences with the map from the originals to their copies: a
// component that holds handles or pointers to objects, transforms or
// components overrides it and passes each such field to ReferenceMap::Remap,
// so references into the copied subtree name the copy's counterparts and
// references outside it stay.
#include "platform/routine/Routine.h"
#include "platform/scene/Handle.h"
#include "platform/scene/ReferenceMap.h"

#include <cstdint>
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

    // The component's own flag, on by default (see the rules above).
    bool enabled() const { return enabledSelf; }
    void SetEnabled(bool value);
    // True while the object is active in the hierarchy, the component is
    // enabled and it has had OnEnabled (and not OnDisabled since).
    bool isActiveAndEnabled() const { return enabledNow; }
    bool isCreated() const { return created; }
    bool isStarted() const { return started; }
    // True from Scene::Destroy of this component until it is gone.
    bool isDestroying() const { return destroyQueued; }

    // Components of the same object, or of it and its children (see GameObject).
    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;

    // True while this component may host routines: it has had OnCreate, it
    // is enabled, its object is active in the hierarchy, and neither waits
    // for destruction.
    bool canRunRoutines() const;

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
    // Copies the fields of subclasses and the enabled flag; the rest of the
    // engine state starts fresh.
    Component(const Component& other)
        : std::enable_shared_from_this<Component>(), enabledSelf(other.enabledSelf),
          defaultHooks(other.defaultHooks)
    {
    }

    virtual void OnCreate() {}
    virtual void OnStart() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void OnAppPause(bool paused) { (void)paused; }
    virtual void OnAppQuit() {}
    virtual void OnDestroy() {}
    // After Scene::Instantiate copied this component (see above).
    virtual void RemapReferences(const ReferenceMap& map) { (void)map; }

private:
    friend class GameObject;
    friend class Scene;

    // The frame hooks' defaults note that the component leaves the hook to
    // them, and the engine takes it off that hook's list.
    virtual void OnFrame() { defaultHooks |= FrameHookBit; }
    virtual void OnLateFrame() { defaultHooks |= LateFrameHookBit; }
    static constexpr std::uint8_t FrameHookBit = 1;
    static constexpr std::uint8_t LateFrameHookBit = 2;

    GameObject* owner = nullptr;
    bool enabledSelf = true;
    bool created = false;
    bool started = false;
    bool enabledNow = false;
    bool startQueued = false;
    bool destroyQueued = false;
    // When it got OnCreate, counted per scene.
    std::uint64_t createOrder = 0;
    // The frame-hook lists it is on, and the hooks it leaves to the defaults
    // (found on the first call; a copy keeps them, being of the same type).
    std::uint8_t listedHooks = 0;
    std::uint8_t defaultHooks = 0;
    // Frame passes, counted per scene: the one it came alive or was
    // activated in (it waits for the next), and the last one that called it.
    std::uint64_t joinedPass = 0;
    std::uint64_t calledPass = 0;
};

} // namespace Platform

#include "platform/scene/GameObject.h"
