#pragma once
// EntityExtend: the base of every widget that builds a list of children from
// a template at run time (popups with item cards, snapping lists, tabs, page
// dots).
//
// Add copies the template under a parent (contentRect by default), turns
// the copy on at scale 1 and keeps an ItemRect for it: appended, or inserted
// at an index that also becomes the copy's sibling index. Get and IndexOf
// find records by index, first child object or item; RemoveChild detaches an
// item from its parent (destroying it on request) and drops its record.
// Records of items destroyed elsewhere read as gone: RemoveChild leaves such
// a record alone. The template, its rectangle and the content are handles
// too: with a gone template nothing is made, under a gone content nothing
// is placed (the copy stays at the scene's root, as with no content).
//
// Subclasses call EntityExtend::OnCreate first from their own OnCreate.
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

#include <vector>

// The record of one created child.
struct ItemRect
{
    // The item's first child object; none when the item has no children.
    Platform::Handle<Platform::GameObject> child;
    // The opacity group of `child`, none when it has none.
    Platform::Handle<Platform::CanvasGroup> canvasGroup;
    // The component of the requested type found on the item.
    Platform::Handle<Platform::Component> component;

    ItemRect() = default;
    // Fills child and canvasGroup from the item as it is now.
    ItemRect(Platform::GameObject& item, Platform::Component* component);

    // The created item itself (its transform), or nullptr once it is gone.
    Platform::GameObject* item() const { return itemObject.Get(); }
    Platform::Transform* transform() const;

private:
    Platform::Handle<Platform::GameObject> itemObject;
};

class EntityExtend : public Platform::Component
{
public:
    // The template of the children.
    Platform::Handle<Platform::GameObject> item;
    // The template's rectangle, taken at creation.
    Platform::Handle<Platform::RectTransform> itemRect;
    // The template is switched off at creation; false leaves it on.
    bool hideItem = true;
    // Default parent of created children.
    Platform::Handle<Platform::RectTransform> contentRect;
    std::vector<ItemRect> items;

    int itemsLength() const { return static_cast<int>(items.size()); }

    template <typename T> T* Add(int index, bool worldPositionStays);
    template <typename T>
    T* Add(Platform::GameObject* templateObject, int index, Platform::RectTransform* parent,
           bool worldPositionStays);

    template <typename T> T* Get(int index) const;
    template <typename T> T* Get(const Platform::GameObject* child) const;
    int IndexOf(const Platform::GameObject* child) const;
    int IndexOf(const Platform::Transform* transform) const;

    virtual void RemoveChild(int index, bool destroy);
    virtual void RemoveAllChildren(bool destroy);

protected:
    void OnCreate() override;
    void RemapReferences(const Platform::ReferenceMap& map) override;

private:
    // Copies the template and files its record; nullptr when nothing was made.
    Platform::GameObject* Create(Platform::GameObject* templateObject, int index,
                                 Platform::RectTransform* parent, bool worldPositionStays,
                                 Platform::Component* (*find)(Platform::GameObject&));
};

template <typename T> T* EntityExtend::Add(int index, bool worldPositionStays)
{
    return Add<T>(item.Get(), index, contentRect.Get(), worldPositionStays);
}

template <typename T>
T* EntityExtend::Add(Platform::GameObject* templateObject, int index, Platform::RectTransform* parent,
                     bool worldPositionStays)
{
    Platform::GameObject* made =
        Create(templateObject, index, parent, worldPositionStays,
               [](Platform::GameObject& object) -> Platform::Component* { return object.GetComponent<T>(); });
    return made != nullptr ? made->GetComponent<T>() : nullptr;
}

template <typename T> T* EntityExtend::Get(int index) const
{
    if (items.empty() || index < 0 || index >= itemsLength())
    {
        return nullptr;
    }
    return dynamic_cast<T*>(items[static_cast<std::size_t>(index)].component.Get());
}

template <typename T> T* EntityExtend::Get(const Platform::GameObject* child) const
{
    const int index = IndexOf(child);
    return index < 0 ? nullptr : Get<T>(index);
}
