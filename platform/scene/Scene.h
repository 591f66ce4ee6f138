#pragma once
// Scene: owns every scene object, the live tree and the templates.
//
// Scene order is the order of a depth-first walk of the root objects:
// parents before children, siblings and roots in order, and on each object
// its components in the order they were added. Hooks run in this order
// (see Component.h); the frame itself is run by the Engine (Engine.h).
//
// Look-ups (Find, FindWithTag, FindFirst) see only live objects that are
// active in the hierarchy and not waiting for destruction, and return the
// first match in scene order.
//
// Destruction is deferred: Destroy marks the object (or component) and the
// engine takes it apart in the last phase of the frame, with whatever is
// under the object then. Every active component of the doomed tree gets
// OnDisabled, then every one that had OnCreate gets OnDestroy, each in scene
// order; objects that OnDestroy destroys go in the same phase. From Destroy
// on, the object and what is under it get no more OnStart, OnFrame or
// OnLateFrame and look-ups skip them, but they stay usable; afterwards every
// Handle to them reads as gone. A child moved out from under a doomed object
// before the frame ends is no longer destroying: it lives on with its hooks
// (an OnStart it missed meanwhile follows in the next pending-OnStart phase).
// One moved under a doomed object goes with it. Once the tree is being taken
// apart its own hooks can no longer save a part of it: what they move out
// goes as well, and what they move in goes with its hooks too.
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{

class Scene
{
public:
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // A new active live object under parent (nullptr: a new root, placed
    // last). A parent that is a template makes the new object part of that
    // template.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // A new template root: it and what is built under it never come alive.
    GameObject& CreateTemplate(std::string name);
    // A live copy of original and its whole subtree (names, tags, layers,
    // active flags, local placement, copies of every cloneable component),
    // placed last under parent (nullptr: a new root). After the load, the
    // copies that are active get OnCreate and OnEnabled inside this call, in
    // scene order. A component type that cannot be copied is left out with
    // an error log.
    // Template copy: before those hooks, every copied component gets
    // RemapReferences (Component.h) with the map from each original object
    // and component of the subtree to its copy, so a handle or pointer that
    // named a part of the original subtree names the copy's counterpart,
    // while references to anything outside the subtree stay as they are.
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);

    // Deferred destruction (see above). Destroying twice is harmless.
    void Destroy(GameObject& object);
    void Destroy(Component& component);

    // The first active live object with this name or tag.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    // The first component of type T of an active live object.
    template <typename T> T* FindFirst() const;

    std::size_t rootCount() const { return roots.size(); }
    GameObject& GetRoot(std::size_t index) const { return *roots.at(index); }

    // True once the scene-load hooks have run (Engine::Load).
    bool loaded() const { return isLoaded; }

    // The scheduler of every routine hosted by this scene's components.
    RoutineScheduler& routines() { return *scheduler; }

    // Calls visit for every live object in scene order.
    void VisitObjects(const std::function<void(GameObject&)>& visit) const;

private:
    friend class Engine;
    friend class GameObject;
    friend class Component;

    // Calls visit for every object the look-ups see, in scene order, until it
    // returns true. Inactive and doomed branches are skipped whole, so a
    // look-up costs what is alive, not what exists; the visitor must not
    // change the tree.
    template <typename Visit> bool VisitSeen(Visit&& visit) const { return VisitSeen(roots, visit); }
    template <typename Visit>
    static bool VisitSeen(const std::vector<std::shared_ptr<GameObject>>& list, Visit& visit);

    // Engine phases.
    void Load();
    void RunPendingStarts();
    void RunFrameHooks();
    void RunLateFrameHooks();
    void DeliverAppPause(bool paused);
    void DeliverAppQuit();
    void RunDeferredDestruction();
    void DestroyEverything();
    // Pause and quit: a rare hook on every live component of an active
    // object, in scene order, over the components as the call began (what
    // the hooks add waits for the next call; a component gone is skipped).
    void RunHook(const char* hook, const std::function<void(Component&)>& call);
    struct HookTarget
    {
        Component* component = nullptr;
        std::weak_ptr<Component> life;
    };
    static void CollectHookTargets(const GameObject& object, std::vector<HookTarget>& targets);

    // The frame hooks' lists: per hook, the active and enabled components
    // that override it (Component.h), in scene order. A component joins when
    // it gets OnEnabled and leaves when it gets OnDisabled; a move of an
    // active object puts its components at their new places. A pass walks
    // its list by index: joins and leaves during the pass shift the index so
    // that nothing is skipped or called twice, and moves during a pass wait
    // until it ends.
    enum FrameHook : std::size_t
    {
        FrameHookIndex = 0,
        LateFrameHookIndex = 1,
        FrameHookCount = 2,
    };
    using HookList = std::vector<Component*>;
    void RunFramePass(FrameHook hook);
    void ListComponent(Component& component);
    void UnlistComponent(Component& component);
    void Unlist(Component& component, FrameHook hook);
    // Repositions the listed components of a moved active subtree.
    void TreeMoved(GameObject& object);
    // Scene order of two different objects and of two different components.
    bool ObjectBefore(GameObject& a, GameObject& b);
    bool ComponentBefore(const Component& a, const Component& b);
    // An object's position among its siblings, kept per stamp of their list.
    std::size_t SlotOf(GameObject& object);
    std::uint64_t NewStamp() { return ++stampCount; }
    HookList hookLists[FrameHookCount];
    // The pass running now: its list and the index of the call in progress.
    HookList* passList = nullptr;
    std::ptrdiff_t passCursor = 0;
    std::uint64_t passCount = 0;
    // A move during a pass: the lists are sorted again when it ends.
    bool listsOutOfOrder = false;
    std::uint64_t stampCount = 0;
    std::uint64_t rootsStamp = 0;
    std::uint64_t templatesStamp = 0;

    // Hook plumbing shared by load, instantiate, activation and destruction.
    void BringAlive(Component& component);
    // byFlag: turned on by its own flag, not by its object's activation.
    void ComponentActivated(Component& component, bool byFlag = false);
    void ComponentDeactivated(Component& component);
    void TearDown(Component& component);
    void ActivityChanged(GameObject& object, bool wasActive);
    void EnabledChanged(Component& component);
    void Detach(GameObject& object);

    std::vector<std::shared_ptr<GameObject>> roots;
    std::vector<std::shared_ptr<GameObject>> templates;
    std::vector<Handle<Component>> pendingStarts;
    std::vector<Handle<GameObject>> objectsToDestroy;
    std::vector<Handle<Component>> componentsToDestroy;
    std::unique_ptr<RoutineScheduler> scheduler;
    // Components that have had OnCreate so far; orders pending OnStarts.
    std::uint64_t createCount = 0;
    bool isLoaded = false;
};

template <typename Visit>
bool Scene::VisitSeen(const std::vector<std::shared_ptr<GameObject>>& list, Visit& visit)
{
    for (const auto& object : list)
    {
        if (!object->selfActive || object->destroyQueued)
        {
            continue;
        }
        if (visit(*object) || VisitSeen(object->children, visit))
        {
            return true;
        }
    }
    return false;
}

template <typename T> T* Scene::FindFirst() const
{
    T* result = nullptr;
    VisitSeen(
        [&result](GameObject& object)
        {
            result = object.GetComponent<T>();
            return result != nullptr;
        });
    return result;
}

} // namespace Platform
