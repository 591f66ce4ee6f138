/*
 * Looks up the copy of an object or component by the original's address; the map owns neither
 * side.
 */
#include "platform/scene/ReferenceMap.h"

#include "platform/scene/GameObject.h"

namespace Platform
{

GameObject* ReferenceMap::CopyOf(const GameObject* original) const
{
    // Add takes references, so null is never a key and a null original gives nullptr.
    const auto found = objects.find(original);
    return found != objects.end() ? found->second : nullptr;
}

Component* ReferenceMap::CopyOf(const Component* original) const
{
    const auto found = components.find(original);
    return found != components.end() ? found->second : nullptr;
}

// Transforms have no map of their own: the answer is the transform inside the copy of the owning
// object.
Transform* ReferenceMap::CopyOf(const Transform* original) const
{
    if (original == nullptr)
    {
        return nullptr;
    }
    GameObject* copy = CopyOf(&original->gameObject());
    return copy != nullptr ? &copy->transform() : nullptr;
}

void ReferenceMap::Add(const GameObject& original, GameObject& copy)
{
    objects[&original] = &copy;
}

void ReferenceMap::Add(const Component& original, Component& copy)
{
    components[&original] = &copy;
}

} // namespace Platform
