/*
 * Makes, files and removes the copies a widget builds from its template. Create instantiates,
 * places and records a copy; the lookups scan the records, and removal takes out the object and
 * its record together. Records hold handles and do not own the objects, so an item can vanish
 * while its record stays.
 */
#include "ui/EntityExtend.h"

#include "platform/scene/Transform.h"

using Platform::GameObject;

ItemRect::ItemRect(GameObject& item, Platform::Component* component) : component(component), itemObject(&item)
{
    if (item.childCount() > 0)
    {
        GameObject& first = item.GetChild(0);
        child = &first;
        canvasGroup = first.GetComponent<Platform::CanvasGroup>();
    }
}

Platform::Transform* ItemRect::transform() const
{
    GameObject* object = itemObject.Get();
    return object != nullptr ? &object->transform() : nullptr;
}

void EntityExtend::OnCreate()
{
    if (GameObject* templateObject = item.Get())
    {
        // An object marked as a template keeps its active state; any other is set to match
        // hideItem, which also switches it on when hideItem is false.
        if (!templateObject->isTemplate())
        {
            templateObject->SetActive(!hideItem);
        }
        itemRect = templateObject->GetComponent<Platform::RectTransform>();
    }
}

void EntityExtend::RemapReferences(const Platform::ReferenceMap& map)
{
    map.Remap(item);
    map.Remap(itemRect);
    map.Remap(contentRect);
    // Records name the original's children; a copy builds its own.
    items.clear();
}

GameObject* EntityExtend::Create(GameObject* templateObject, int index, Platform::RectTransform* parent,
                                 bool worldPositionStays, Platform::Component* (*find)(GameObject&))
{
    if (templateObject == nullptr)
    {
        return nullptr;
    }
    GameObject* parentObject = parent != nullptr ? &parent->gameObject() : nullptr;
    // Taken from the template, as parenting may shift the copy; only the position is carried over,
    // since the scale is reset to 1 below.
    const Platform::Vector3 worldPosition = templateObject->transform().position();
    GameObject& copy = scene().Instantiate(*templateObject, parentObject);
    if (worldPositionStays)
    {
        copy.transform().SetPosition(worldPosition);
    }
    copy.SetActive(true);
    copy.transform().SetLocalScale(Platform::Vector3::One());
    ItemRect record(copy, find(copy));
    if (index < 0)
    {
        items.push_back(record);
        copy.SetAsLastSibling();
    }
    else
    {
        // Clamped because inserting past the end is undefined: index 7 with 3 records goes in at
        // 3.
        const auto at = static_cast<std::size_t>(std::min(index, itemsLength()));
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), record);
        copy.SetSiblingIndex(index);
    }
    return &copy;
}

int EntityExtend::IndexOf(const GameObject* child) const
{
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        // A gone child also reads as nullptr, so without this test a null argument would match
        // such a record.
        if (child != nullptr && items[i].child.Get() == child)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int EntityExtend::IndexOf(const Platform::Transform* transform) const
{
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        if (transform != nullptr && items[i].transform() == transform)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void EntityExtend::RemoveChild(int index, bool destroy)
{
    if (index < 0 || index >= itemsLength())
    {
        return;
    }
    GameObject* object = items[static_cast<std::size_t>(index)].item();
    if (object == nullptr || object->isDestroying())
    {
        return;
    }
    object->SetParent(nullptr);
    items.erase(items.begin() + index);
    if (destroy)
    {
        object->Destroy();
    }
}

void EntityExtend::RemoveAllChildren(bool destroy)
{
    // Runs backwards because each removal shifts later records down: going forwards over 3,
    // erasing 0 moves the second to 0 and i = 1 would skip it.
    for (int i = itemsLength() - 1; i >= 0; --i)
    {
        RemoveChild(i, destroy);
    }
}
