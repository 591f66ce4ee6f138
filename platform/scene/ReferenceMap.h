#pragma once
// ReferenceMap: from the objects and components of a template's subtree to
// their counterparts in one copy of it, handed to every copied component by
// Scene::Instantiate (Component::RemapReferences).
//
// A copied component starts with the field values of its original, so a
// handle or pointer that named something inside the copied subtree still
// names the original's part. Remap turns such a reference into the copy's
// counterpart; a reference to anything outside the subtree (or an empty or
// gone one) is left as it is.
#include "platform/scene/Handle.h"

#include <type_traits>
#include <unordered_map>

namespace Platform
{

class Component;
class GameObject;
class Transform;

class ReferenceMap
{
public:
    // The copy of original, or nullptr when original is not in the subtree.
    GameObject* CopyOf(const GameObject* original) const;
    Component* CopyOf(const Component* original) const;
    Transform* CopyOf(const Transform* original) const;

    // Points reference at the copy's counterpart when it names a part of the
    // copied subtree; leaves it alone otherwise.
    template <typename T> void Remap(Handle<T>& reference) const
    {
        T* target = reference.Get();
        if (T* copy = Counterpart(target))
        {
            reference = Handle<T>(copy);
        }
    }
    template <typename T> void Remap(T*& reference) const
    {
        if (T* copy = Counterpart(reference))
        {
            reference = copy;
        }
    }

    // Filled by Scene::Instantiate while it copies.
    void Add(const GameObject& original, GameObject& copy);
    void Add(const Component& original, Component& copy);

private:
    template <typename T> T* Counterpart(T* original) const
    {
        if (original == nullptr)
        {
            return nullptr;
        }
        if constexpr (std::is_base_of_v<GameObject, T>)
        {
            return static_cast<T*>(CopyOf(static_cast<const GameObject*>(original)));
        }
        else if constexpr (std::is_same_v<Transform, std::remove_const_t<T>>)
        {
            return CopyOf(original);
        }
        else
        {
            static_assert(std::is_base_of_v<Component, T>,
                          "ReferenceMap remaps objects, transforms and components");
            // The copy of a component is of the same type as its original.
            return static_cast<T*>(CopyOf(static_cast<const Component*>(original)));
        }
    }

    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
};

} // namespace Platform
