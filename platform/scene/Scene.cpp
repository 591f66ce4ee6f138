#include "platform/scene/Scene.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

namespace Platform
{

namespace
{

// Hooks are user code: a throw is logged and the frame goes on.
template <typename Call> void Guarded(const char* hook, Component& component, Call&& call)
{
    try
    {
        call();
    }
    catch (const std::exception& error)
    {
        Log::Exception(std::string(hook) + " on '" + component.gameObject().name() + "': " + error.what());
    }
    catch (...)
    {
        Log::Exception(std::string(hook) + " on '" + component.gameObject().name() + "': unknown exception");
    }
}

// True once the component or its object waits for destruction.
bool Doomed(const Component& component, const GameObject& object)
{
    return component.isDestroying() || object.isDestroying();
}

// The objects of a subtree in scene order, held so that none can go away
// while hooks run over them.
std::vector<std::shared_ptr<GameObject>> Subtree(GameObject& root)
{
    std::vector<std::shared_ptr<GameObject>> result;
    root.VisitTree([&result](GameObject& object) { result.push_back(object.shared_from_this()); });
    return result;
}

std::vector<std::shared_ptr<Component>> ComponentsOf(const GameObject& object)
{
    std::vector<std::shared_ptr<Component>> result;
    for (std::size_t i = 0; i < object.componentCount(); ++i)
    {
        result.push_back(object.GetComponentAt(i).shared_from_this());
    }
    return result;
}

std::shared_ptr<GameObject> CloneTree(Scene& scene, const GameObject& original, bool isTemplate,
                                      const std::function<void(GameObject&, const GameObject&)>& copyParts)
{
    auto copy = std::make_shared<GameObject>(scene, original.name(), isTemplate);
    copyParts(*copy, original);
    return copy;
}

} // namespace

Scene::Scene() : scheduler(std::make_unique<RoutineScheduler>())
{
    rootsStamp = NewStamp();
    templatesStamp = NewStamp();
}

Scene::~Scene()
{
    // Coroutine frames first: they may hold pointers into components.
    scheduler.reset();
    roots.clear();
    templates.clear();
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent)
{
    const bool isTemplate = parent != nullptr && parent->isTemplate();
    auto object = std::make_shared<GameObject>(*this, std::move(name), isTemplate);
    if (parent != nullptr)
    {
        object->parentObject = parent;
        parent->children.push_back(object);
    }
    else
    {
        roots.push_back(object);
    }
    object->NoteAppended();
    return *object;
}

GameObject& Scene::CreateTemplate(std::string name)
{
    auto object = std::make_shared<GameObject>(*this, std::move(name), true);
    templates.push_back(object);
    object->NoteAppended();
    return *object;
}

GameObject& Scene::Instantiate(const GameObject& original, GameObject* parent)
{
    const bool isTemplate = parent != nullptr && parent->isTemplate();
    ReferenceMap references;
    std::function<void(GameObject&, const GameObject&)> copyParts;
    copyParts = [this, isTemplate, &copyParts, &references](GameObject& copy, const GameObject& from)
    {
        references.Add(from, copy);
        copy.objectTag = from.objectTag;
        copy.objectLayer = from.objectLayer;
        copy.selfActive = from.selfActive;
        copy.place.CopyLocalFrom(from.place);
        copy.place.SetHasChanged(false);
        for (const auto& entry : from.components)
        {
            if (entry.clone == nullptr)
            {
                const Component& original = *entry.component;
                Log::Error("Scene::Instantiate: a component of type " + std::string(typeid(original).name()) +
                           " on '" + from.objectName + "' cannot be copied and is left out");
                continue;
            }
            auto component = entry.clone(*entry.component);
            component->owner = &copy;
            copy.components.push_back({component, entry.clone});
            references.Add(*entry.component, *component);
        }
        for (const auto& child : from.children)
        {
            auto childCopy = CloneTree(*this, *child, isTemplate, copyParts);
            childCopy->parentObject = &copy;
            copy.children.push_back(childCopy);
            childCopy->NoteAppended();
        }
    };
    auto copy = CloneTree(*this, original, isTemplate, copyParts);
    // References into the copied subtree move to the copy before any hook runs.
    copy->VisitTree(
        [&references](GameObject& each)
        {
            for (const auto& component : ComponentsOf(each))
            {
                Guarded("RemapReferences", *component,
                        [&component, &references] { component->RemapReferences(references); });
            }
        });
    if (parent != nullptr)
    {
        copy->parentObject = parent;
        parent->children.push_back(copy);
    }
    else
    {
        roots.push_back(copy);
    }
    copy->NoteAppended();
    if (!isTemplate && isLoaded && copy->activeInHierarchy())
    {
        ActivityChanged(*copy, false);
    }
    return *copy;
}

void Scene::Destroy(GameObject& object)
{
    if (object.destroyQueued)
    {
        return;
    }
    // Only the object is marked: what is under it reads as destroying while
    // it stays there, and goes with it at the end of the frame.
    object.destroyQueued = true;
    objectsToDestroy.push_back(object.handle());
}

void Scene::Destroy(Component& component)
{
    if (component.destroyQueued)
    {
        return;
    }
    component.destroyQueued = true;
    componentsToDestroy.push_back(component.handle());
}

GameObject* Scene::Find(std::string_view name) const
{
    GameObject* result = nullptr;
    VisitSeen(
        [&](GameObject& object)
        {
            if (object.name() == name)
            {
                result = &object;
            }
            return result != nullptr;
        });
    return result;
}

GameObject* Scene::FindWithTag(std::string_view tag) const
{
    GameObject* result = nullptr;
    VisitSeen(
        [&](GameObject& object)
        {
            if (object.CompareTag(tag))
            {
                result = &object;
            }
            return result != nullptr;
        });
    return result;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const
{
    std::vector<GameObject*> result;
    VisitSeen(
        [&](GameObject& object)
        {
            if (object.CompareTag(tag))
            {
                result.push_back(&object);
            }
            return false;
        });
    return result;
}

void Scene::VisitObjects(const std::function<void(GameObject&)>& visit) const
{
    const auto list = roots;
    for (const auto& root : list)
    {
        root->VisitTree(visit);
    }
}

void Scene::Load()
{
    if (isLoaded)
    {
        return;
    }
    // From here on, objects made by the hooks below follow the run-time rules.
    isLoaded = true;
    const auto list = roots;
    for (const auto& root : list)
    {
        if (root->activeInHierarchy())
        {
            ActivityChanged(*root, false);
        }
    }
    RunPendingStarts();
}

void Scene::ComponentActivated(Component& component, bool byFlag)
{
    GameObject& object = component.gameObject();
    if (Doomed(component, object))
    {
        return;
    }
    if (!component.created)
    {
        component.created = true;
        // Taken before the hook: what OnCreate brings alive starts after it.
        component.createOrder = ++createCount;
        Guarded("OnCreate", component, [&component] { component.OnCreate(); });
    }
    // OnCreate may have destroyed or deactivated the object or turned the
    // component off; after a destroy nothing more runs but OnDestroy.
    if (Doomed(component, object) || component.enabledNow || !component.enabledSelf ||
        !object.activeInHierarchy())
    {
        return;
    }
    component.enabledNow = true;
    // Brought alive or activated during a pass: it waits for the next one.
    if (!byFlag && passList != nullptr)
    {
        component.joinedPass = passCount;
    }
    ListComponent(component);
    Guarded("OnEnabled", component, [&component] { component.OnEnabled(); });
    if (!component.started && !component.startQueued)
    {
        component.startQueued = true;
        pendingStarts.push_back(component.handle());
    }
}

void Scene::ComponentDeactivated(Component& component)
{
    scheduler->StopAll(component);
    if (!component.enabledNow)
    {
        return;
    }
    component.enabledNow = false;
    UnlistComponent(component);
    Guarded("OnDisabled", component, [&component] { component.OnDisabled(); });
}

void Scene::ActivityChanged(GameObject& object, bool wasActive)
{
    if (object.isTemplate() || !isLoaded || wasActive == object.activeInHierarchy())
    {
        return;
    }
    // Each hook may change activity again, so every call re-checks it.
    for (const auto& each : Subtree(object))
    {
        for (const auto& component : ComponentsOf(*each))
        {
            if (each->activeInHierarchy())
            {
                if (!component->enabledNow)
                {
                    ComponentActivated(*component);
                }
            }
            else
            {
                ComponentDeactivated(*component);
            }
        }
    }
}

void Scene::EnabledChanged(Component& component)
{
    GameObject& object = component.gameObject();
    if (object.isTemplate() || !isLoaded)
    {
        return;
    }
    if (!component.enabledSelf)
    {
        ComponentDeactivated(component);
    }
    else if (!component.enabledNow && object.activeInHierarchy())
    {
        ComponentActivated(component, true);
    }
}

void Scene::RunPendingStarts()
{
    // One waiting for destruction keeps its place: it may yet be taken out
    // of a doomed parent and live on.
    std::vector<Handle<Component>> doomed;
    // An OnStart may bring more components alive; they start in this phase too.
    while (!pendingStarts.empty())
    {
        std::vector<std::shared_ptr<Component>> batch;
        for (const auto& handle : pendingStarts)
        {
            if (Component* component = handle.Get())
            {
                batch.push_back(component->shared_from_this());
            }
        }
        pendingStarts.clear();
        // In the order of OnCreate, whatever order they were queued in.
        std::stable_sort(batch.begin(), batch.end(),
                         [](const auto& a, const auto& b) { return a->createOrder < b->createOrder; });
        for (const auto& component : batch)
        {
            if (!component->started && component->enabledNow && Doomed(*component, component->gameObject()))
            {
                doomed.push_back(component->handle());
                continue;
            }
            component->startQueued = false;
            // One deactivated meanwhile is queued again on its next activation.
            if (component->started || !component->enabledNow)
            {
                continue;
            }
            component->started = true;
            Guarded("OnStart", *component, [&component] { component->OnStart(); });
        }
    }
    pendingStarts = std::move(doomed);
}

void Scene::RunFrameHooks()
{
    RunFramePass(FrameHookIndex);
}

void Scene::RunLateFrameHooks()
{
    RunFramePass(LateFrameHookIndex);
}

void Scene::DeliverAppPause(bool paused)
{
    RunHook("OnAppPause", [paused](Component& component) { component.OnAppPause(paused); });
}

void Scene::DeliverAppQuit()
{
    RunHook("OnAppQuit", [](Component& component) { component.OnAppQuit(); });
}

void Scene::CollectHookTargets(const GameObject& object, std::vector<HookTarget>& targets)
{
    for (const auto& entry : object.components)
    {
        targets.push_back({entry.component.get(), entry.component});
    }
    for (const auto& child : object.children)
    {
        CollectHookTargets(*child, targets);
    }
}

void Scene::RunHook(const char* hook, const std::function<void(Component&)>& call)
{
    std::vector<HookTarget> targets;
    for (const auto& root : roots)
    {
        CollectHookTargets(*root, targets);
    }
    for (const HookTarget& target : targets)
    {
        Component* component = target.component;
        if (target.life.expired() || !component->created || !component->gameObject().activeInHierarchy())
        {
            continue;
        }
        Guarded(hook, *component, [&call, component] { call(*component); });
    }
}

namespace
{

// Marks the components of a moved subtree while they are put back in order.
constexpr std::uint8_t MovingBit = 0x80;

struct FrameHookInfo
{
    const char* name;
    std::uint8_t bit;
};

} // namespace

void Scene::RunFramePass(FrameHook hook)
{
    static constexpr FrameHookInfo infos[FrameHookCount] = {
        {"OnFrame", Component::FrameHookBit},
        {"OnLateFrame", Component::LateFrameHookBit},
    };
    const FrameHookInfo& info = infos[hook];
    HookList& list = hookLists[hook];
    const std::uint64_t pass = ++passCount;
    // A pass run from inside a hook leaves the outer one where it was.
    HookList* const outerList = passList;
    const std::ptrdiff_t outerCursor = passCursor;
    passList = &list;
    for (passCursor = 0; passCursor < static_cast<std::ptrdiff_t>(list.size()); ++passCursor)
    {
        Component* component = list[static_cast<std::size_t>(passCursor)];
        // Frame hooks wait for OnStart and stop once destruction is asked for.
        if (!component->started || component->joinedPass == pass || component->calledPass == pass)
        {
            continue;
        }
        if ((!objectsToDestroy.empty() || !componentsToDestroy.empty()) &&
            Doomed(*component, component->gameObject()))
        {
            continue;
        }
        component->calledPass = pass;
        Guarded(info.name, *component,
                [component, hook]
                {
                    if (hook == FrameHookIndex)
                    {
                        component->OnFrame();
                    }
                    else
                    {
                        component->OnLateFrame();
                    }
                });
        // The default ran: the component does not override the hook.
        if ((component->defaultHooks & info.bit) != 0)
        {
            Unlist(*component, hook);
        }
    }
    passList = outerList;
    passCursor = outerCursor;
    if (passList == nullptr && listsOutOfOrder)
    {
        listsOutOfOrder = false;
        for (HookList& each : hookLists)
        {
            std::stable_sort(each.begin(), each.end(),
                             [this](const Component* a, const Component* b)
                             { return ComponentBefore(*a, *b); });
        }
    }
}

void Scene::ListComponent(Component& component)
{
    for (std::size_t hook = 0; hook < FrameHookCount; ++hook)
    {
        const std::uint8_t bit =
            hook == FrameHookIndex ? Component::FrameHookBit : Component::LateFrameHookBit;
        if ((component.listedHooks & bit) != 0 || (component.defaultHooks & bit) != 0)
        {
            continue;
        }
        HookList& list = hookLists[hook];
        // Most come alive in scene order, at the end of the list.
        auto at = list.end();
        if (!list.empty() && !ComponentBefore(*list.back(), component))
        {
            at = std::upper_bound(list.begin(), list.end(), &component,
                                  [this](const Component* a, const Component* b)
                                  { return ComponentBefore(*a, *b); });
        }
        const std::ptrdiff_t index = at - list.begin();
        list.insert(at, &component);
        component.listedHooks |= bit;
        // Placed at or before the call in progress: it stays behind it.
        if (passList == &list && index <= passCursor)
        {
            ++passCursor;
        }
    }
}

void Scene::UnlistComponent(Component& component)
{
    if ((component.listedHooks & Component::FrameHookBit) != 0)
    {
        Unlist(component, FrameHookIndex);
    }
    if ((component.listedHooks & Component::LateFrameHookBit) != 0)
    {
        Unlist(component, LateFrameHookIndex);
    }
}

void Scene::Unlist(Component& component, FrameHook hook)
{
    const std::uint8_t bit = hook == FrameHookIndex ? Component::FrameHookBit : Component::LateFrameHookBit;
    if ((component.listedHooks & bit) == 0)
    {
        return;
    }
    component.listedHooks = static_cast<std::uint8_t>(component.listedHooks & ~bit);
    HookList& list = hookLists[hook];
    auto at = list.end();
    if (!listsOutOfOrder)
    {
        at = std::lower_bound(list.begin(), list.end(), &component,
                              [this](const Component* a, const Component* b)
                              { return ComponentBefore(*a, *b); });
    }
    if (at == list.end() || *at != &component)
    {
        at = std::find(list.begin(), list.end(), &component);
    }
    const std::ptrdiff_t index = at - list.begin();
    list.erase(at);
    // At or before the call in progress: the next entry is not skipped.
    if (passList == &list && index <= passCursor)
    {
        --passCursor;
    }
}

void Scene::TreeMoved(GameObject& object)
{
    // Only active objects have listed components.
    std::vector<Component*> moved;
    std::function<void(GameObject&)> collect = [&moved, &collect](GameObject& each)
    {
        if (!each.selfActive)
        {
            return;
        }
        for (const auto& entry : each.components)
        {
            if (entry.component->listedHooks != 0)
            {
                entry.component->listedHooks |= MovingBit;
                moved.push_back(entry.component.get());
            }
        }
        for (const auto& child : each.children)
        {
            collect(*child);
        }
    };
    collect(object);
    if (moved.empty())
    {
        return;
    }
    // A pass in progress keeps the order it began with.
    if (passList != nullptr)
    {
        for (Component* component : moved)
        {
            component->listedHooks = static_cast<std::uint8_t>(component->listedHooks & ~MovingBit);
        }
        listsOutOfOrder = true;
        return;
    }
    // All out first, so that the rest of each list is in order when they go
    // back in at their new places.
    for (HookList& list : hookLists)
    {
        std::erase_if(list, [](const Component* component) { return component->listedHooks & MovingBit; });
    }
    for (Component* component : moved)
    {
        component->listedHooks = 0;
        ListComponent(*component);
    }
}

std::size_t Scene::SlotOf(GameObject& object)
{
    const std::uint64_t stamp = object.siblingsStamp();
    if (object.slotStamp != stamp)
    {
        // Renumber the whole list once; the stamp holds until it changes.
        auto& list = object.siblings();
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            list[i]->slot = i;
            list[i]->slotStamp = stamp;
        }
    }
    return object.slot;
}

bool Scene::ObjectBefore(GameObject& a, GameObject& b)
{
    auto depth = [](const GameObject* object)
    {
        int result = 0;
        for (; object->parentObject != nullptr; object = object->parentObject)
        {
            ++result;
        }
        return result;
    };
    GameObject* x = &a;
    GameObject* y = &b;
    int depthX = depth(x);
    int depthY = depth(y);
    for (; depthX > depthY; --depthX)
    {
        x = x->parentObject;
    }
    for (; depthY > depthX; --depthY)
    {
        y = y->parentObject;
    }
    // One under the other: parents come first.
    if (x == y)
    {
        return x == &a;
    }
    while (x->parentObject != y->parentObject)
    {
        x = x->parentObject;
        y = y->parentObject;
    }
    return SlotOf(*x) < SlotOf(*y);
}

bool Scene::ComponentBefore(const Component& a, const Component& b)
{
    if (&a == &b)
    {
        return false;
    }
    if (a.owner != b.owner)
    {
        return ObjectBefore(*a.owner, *b.owner);
    }
    for (const auto& entry : a.owner->components)
    {
        if (entry.component.get() == &a)
        {
            return true;
        }
        if (entry.component.get() == &b)
        {
            return false;
        }
    }
    return false;
}

void Scene::TearDown(Component& component)
{
    scheduler->StopAll(component);
    if (component.created)
    {
        component.created = false;
        Guarded("OnDestroy", component, [&component] { component.OnDestroy(); });
    }
    scheduler->StopAll(component);
}

void Scene::RunDeferredDestruction()
{
    // OnDestroy may destroy more; keep going until nothing is queued.
    while (!objectsToDestroy.empty() || !componentsToDestroy.empty())
    {
        const auto components = std::move(componentsToDestroy);
        componentsToDestroy.clear();
        for (const auto& handle : components)
        {
            Component* component = handle.Get();
            if (component == nullptr)
            {
                continue;
            }
            std::shared_ptr<Component> keep = component->shared_from_this();
            ComponentDeactivated(*component);
            TearDown(*component);
            auto& list = component->gameObject().components;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [component](const auto& entry)
                                      { return entry.component.get() == component; }),
                       list.end());
        }

        const auto objects = std::move(objectsToDestroy);
        objectsToDestroy.clear();
        for (const auto& handle : objects)
        {
            GameObject* object = handle.Get();
            if (object == nullptr)
            {
                continue;
            }
            // Everything in the tree is disabled before anything is destroyed.
            // The hooks may move objects into the tree (they go in a further
            // round) or out of it (they were under it when its destruction
            // began, and go as well).
            std::vector<std::shared_ptr<GameObject>> taken;
            auto tree = Subtree(*object);
            for (int round = 0; round < 8 && !tree.empty(); ++round)
            {
                for (const auto& each : tree)
                {
                    for (const auto& component : ComponentsOf(*each))
                    {
                        ComponentDeactivated(*component);
                    }
                }
                for (const auto& each : tree)
                {
                    for (const auto& component : ComponentsOf(*each))
                    {
                        TearDown(*component);
                    }
                }
                taken.insert(taken.end(), tree.begin(), tree.end());
                tree = Subtree(*object);
                std::erase_if(tree, [&taken](const auto& each)
                              { return std::find(taken.begin(), taken.end(), each) != taken.end(); });
            }
            for (const auto& each : taken)
            {
                if (each.get() != object && !each->isDestroying())
                {
                    Detach(*each);
                }
            }
            Detach(*object);
        }
    }
}

void Scene::Detach(GameObject& object)
{
    // Hold the object until it is out of its list, then let it go.
    std::shared_ptr<GameObject> keep = object.shared_from_this();
    auto& list = object.siblings();
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    object.siblingsStamp() = NewStamp();
    object.parentObject = nullptr;
}

void Scene::DestroyEverything()
{
    // Hooks run during the teardown may make new objects; a few rounds take
    // those apart too, and whatever is left goes without hooks.
    for (int round = 0; round < 8 && !roots.empty(); ++round)
    {
        const auto list = roots;
        for (const auto& root : list)
        {
            Destroy(*root);
        }
        RunDeferredDestruction();
    }
    pendingStarts.clear();
    templates.clear();
    roots.clear();
}

} // namespace Platform
