#pragma once
// GameObject: one node of the scene tree.
//
// An object has a name, a tag, a layer, its own active flag, a Transform,
// an ordered list of children and an ordered list of components. It is
// active in the hierarchy when it and all its parents are active; only then
// do its components get hooks (see Component.h).
//
// Objects are made and destroyed by their Scene (Scene::CreateObject,
// Scene::Instantiate, Scene::Destroy); the scene owns them. A template
// object (Scene::CreateTemplate) and everything under it never comes alive:
// its components get no hooks and look-ups do not find it; clone it with
// Scene::Instantiate.
//
// Look-ups by type find the first component in scene order that is a T or
// derives from T.
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Transform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Platform
{

class Scene;

class GameObject : public std::enable_shared_from_this<GameObject>
{
public:
    GameObject(Scene& scene, std::string name, bool isTemplate);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    Scene& scene() const { return *owner; }
    Transform& transform() { return place; }
    const Transform& transform() const { return place; }

    const std::string& name() const { return objectName; }
    void SetName(std::string value) { objectName = std::move(value); }
    // "Untagged" until set.
    const std::string& tag() const { return objectTag; }
    void SetTag(std::string value) { objectTag = std::move(value); }
    bool CompareTag(std::string_view value) const { return objectTag == value; }
    int layer() const { return objectLayer; }
    void SetLayer(int value) { objectLayer = value; }

    // The own flag, and whether this object and all its parents are active.
    bool activeSelf() const { return selfActive; }
    bool activeInHierarchy() const;
    // Changing the flag runs the activation hooks of every component whose
    // activity changes (see Component.h), parents before children.
    void SetActive(bool value);

    bool isTemplate() const { return templateObject; }
    // True while this object or a parent it is under waits for destruction
    // (from Scene::Destroy until the end of the frame, see Scene.h).
    bool isDestroying() const;

    // The tree. A root object has no parent.
    GameObject* parent() const { return parentObject; }
    // Moves this object under a new parent (nullptr: to the roots), as the
    // last child. With keepWorld the world placement stays the same. A parent
    // below this object, or a move between a template and a live tree, is
    // refused with an error log.
    void SetParent(GameObject* newParent, bool keepWorld = true);
    std::size_t childCount() const { return children.size(); }
    GameObject& GetChild(std::size_t index) const { return *children.at(index); }
    // The first direct child with this name, or nullptr.
    GameObject* FindChild(std::string_view childName) const;
    // Position among the parent's children (or among the roots).
    int siblingIndex() const;
    // Moves to this position among the siblings, clamped to the valid range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Adds a component built from the arguments; returns it. When the object
    // is live and active in a loaded scene, OnCreate and OnEnabled run before
    // this returns (see Component.h).
    template <typename T, typename... Args> T* AddComponent(Args&&... args);

    template <typename T> T* GetComponent() const;
    template <typename T> std::vector<T*> GetComponents() const;
    // This object first, then its children depth first. Inactive objects are
    // skipped unless includeInactive.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its parents.
    template <typename T> T* GetComponentInParent() const;

    std::size_t componentCount() const { return components.size(); }
    Component& GetComponentAt(std::size_t index) const { return *components.at(index).component; }

    // Deferred destruction of this object and everything under it.
    void Destroy();

    Handle<GameObject> handle() { return Handle<GameObject>(this); }

    // Calls visit for this object and every object under it, depth first,
    // parents before children (scene order).
    void VisitTree(const std::function<void(GameObject&)>& visit);

private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    using Cloner = std::shared_ptr<Component> (*)(const Component&);
    struct Entry
    {
        std::shared_ptr<Component> component;
        // Null when the component type cannot be copied.
        Cloner clone = nullptr;
    };

    Component& Attach(std::shared_ptr<Component> component, Cloner clone);
    std::vector<std::shared_ptr<GameObject>>& siblings();
    // The stamp of the list siblings() returns: a new one whenever an entry
    // moves or leaves it.
    std::uint64_t& siblingsStamp();
    // Records the slot of this object, just added as the last sibling.
    void NoteAppended();

    Scene* owner = nullptr;
    Transform place{*this};
    std::string objectName;
    std::string objectTag = "Untagged";
    int objectLayer = 0;
    bool selfActive = true;
    bool templateObject = false;
    bool destroyQueued = false;
    GameObject* parentObject = nullptr;
    std::vector<std::shared_ptr<GameObject>> children;
    std::vector<Entry> components;
    // Scene order for the hook lists: the position among the siblings as of
    // the stamp of their list (Scene::SlotOf), and that list's stamp for the
    // children.
    std::size_t slot = 0;
    std::uint64_t slotStamp = 0;
    std::uint64_t childrenStamp = 0;
};

template <typename T, typename... Args> T* GameObject::AddComponent(Args&&... args)
{
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    Cloner clone = nullptr;
    if constexpr (std::is_copy_constructible_v<T>)
    {
        clone = [](const Component& original) -> std::shared_ptr<Component>
        {
            return std::make_shared<T>(static_cast<const T&>(original));
        };
    }
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    T* result = component.get();
    Attach(std::move(component), clone);
    return result;
}

template <typename T> T* GameObject::GetComponent() const
{
    for (const auto& entry : components)
    {
        if (auto* found = dynamic_cast<T*>(entry.component.get()))
        {
            return found;
        }
    }
    return nullptr;
}

template <typename T> std::vector<T*> GameObject::GetComponents() const
{
    std::vector<T*> result;
    for (const auto& entry : components)
    {
        if (auto* found = dynamic_cast<T*>(entry.component.get()))
        {
            result.push_back(found);
        }
    }
    return result;
}

template <typename T> T* GameObject::GetComponentInChildren(bool includeInactive) const
{
    if (!includeInactive && !activeInHierarchy())
    {
        return nullptr;
    }
    if (T* found = GetComponent<T>())
    {
        return found;
    }
    for (const auto& child : children)
    {
        if (T* found = child->GetComponentInChildren<T>(includeInactive))
        {
            return found;
        }
    }
    return nullptr;
}

template <typename T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> result;
    if (!includeInactive && !activeInHierarchy())
    {
        return result;
    }
    for (T* found : GetComponents<T>())
    {
        result.push_back(found);
    }
    for (const auto& child : children)
    {
        for (T* found : child->GetComponentsInChildren<T>(includeInactive))
        {
            result.push_back(found);
        }
    }
    return result;
}

template <typename T> T* GameObject::GetComponentInParent() const
{
    for (const GameObject* object = this; object != nullptr; object = object->parentObject)
    {
        if (T* found = object->GetComponent<T>())
        {
            return found;
        }
    }
    return nullptr;
}

template <typename T> T* Component::GetComponent() const
{
    return owner->GetComponent<T>();
}

template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const
{
    return owner->GetComponentInChildren<T>(includeInactive);
}

} // namespace Platform
