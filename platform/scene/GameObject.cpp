/*
 * Keeps the scene tree consistent while objects move, switch on or off and gain components. A
 * placed object is held by shared_ptr in one list, picked by siblings(): its parent's children,
 * the scene's templates or the scene's roots. Activity and pending destruction are not stored per
 * subtree but worked out by walking up the parents, so a move changes both at once. A reorder or
 * move edits the list first, then gives it a new stamp, and only then tells the scene, whose hook
 * lists depend on the new order.
 */
#include "platform/scene/GameObject.h"

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

#include <algorithm>

namespace Platform
{

// The new object is in no list yet. Scene sets parentObject, adds it to the matching list and then
// calls NoteAppended, in that order.
GameObject::GameObject(Scene& scene, std::string name, bool isTemplate)
    : owner(&scene), objectName(std::move(name)), templateObject(isTemplate), childrenStamp(scene.NewStamp())
{
}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const
{
    for (const GameObject* object = this; object != nullptr; object = object->parentObject)
    {
        if (!object->selfActive)
        {
            return false;
        }
    }
    return true;
}

bool GameObject::isDestroying() const
{
    // Asked of the tree as it is now: a child that leaves a doomed parent is
    // no longer doomed, one that joins it is.
    for (const GameObject* object = this; object != nullptr; object = object->parentObject)
    {
        if (object->destroyQueued)
        {
            return true;
        }
    }
    return false;
}

void GameObject::SetActive(bool value)
{
    if (selfActive == value)
    {
        return;
    }
    // Read before the flag changes, because ActivityChanged compares it with the new state. Under
    // an inactive parent it is false before and after, so no hook runs.
    const bool wasActive = activeInHierarchy();
    selfActive = value;
    owner->ActivityChanged(*this, wasActive);
}

std::vector<std::shared_ptr<GameObject>>& GameObject::siblings()
{
    if (parentObject != nullptr)
    {
        return parentObject->children;
    }
    return templateObject ? owner->templates : owner->roots;
}

// Must pick the same list as siblings(), or slots would be checked against the wrong list's stamp.
std::uint64_t& GameObject::siblingsStamp()
{
    if (parentObject != nullptr)
    {
        return parentObject->childrenStamp;
    }
    return templateObject ? owner->templatesStamp : owner->rootsStamp;
}

// Needs this object to be the last entry already: as the third child it gets slot 2. Copying the
// stamp lets Scene::SlotOf use the slot without renumbering the list.
void GameObject::NoteAppended()
{
    // The others keep their places, so their slots stay true.
    slot = siblings().size() - 1;
    slotStamp = siblingsStamp();
}

void GameObject::SetParent(GameObject* newParent, bool keepWorld)
{
    if (newParent == parentObject)
    {
        return;
    }
    // Also catches newParent being this object. A cycle would make the upward walks, such as
    // activeInHierarchy, run forever.
    for (const GameObject* up = newParent; up != nullptr; up = up->parentObject)
    {
        if (up == this)
        {
            Log::Error("GameObject::SetParent: '" + objectName + "' cannot move below itself");
            return;
        }
    }
    if (newParent != nullptr && newParent->templateObject != templateObject)
    {
        Log::Error("GameObject::SetParent: '" + objectName +
                   "' cannot move between a template and the scene");
        return;
    }
    // These depend on the old parent, so they are read before parentObject changes.
    const Vector3 worldPosition = place.position();
    const Quaternion worldRotation = place.rotation();
    const bool wasActive = activeInHierarchy();

    auto& from = siblings();
    const auto found =
        std::find_if(from.begin(), from.end(), [this](const auto& item) { return item.get() == this; });
    // Keeps the object alive after the erase, when its list no longer owns it.
    std::shared_ptr<GameObject> self = *found;
    from.erase(found);
    // Done while parentObject is still the old one, so it stamps the list just left, where later
    // siblings moved down by one.
    siblingsStamp() = owner->NewStamp();
    parentObject = newParent;
    siblings().push_back(self);
    NoteAppended();

    if (keepWorld)
    {
        place.SetPosition(worldPosition);
        place.SetRotation(worldRotation);
    }
    place.MarkChanged();
    // Listed components take their new places before any hook runs, even
    // those that are about to leave the lists.
    if (wasActive)
    {
        owner->TreeMoved(*this);
    }
    // Runs hooks only if the move changed activity, for example from an active parent to an
    // inactive one. It comes last because hooks may change the tree again.
    owner->ActivityChanged(*this, wasActive);
}

GameObject* GameObject::FindChild(std::string_view childName) const
{
    for (const auto& child : children)
    {
        if (child->objectName == childName)
        {
            return child.get();
        }
    }
    return nullptr;
}

// Searches the list instead of using slot, which may be out of date. Gives -1 for an object that
// is in no list.
int GameObject::siblingIndex() const
{
    const auto& list = const_cast<GameObject*>(this)->siblings();
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        if (list[i].get() == this)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void GameObject::SetSiblingIndex(int index)
{
    auto& list = siblings();
    const int current = siblingIndex();
    if (current < 0)
    {
        return;
    }
    // With four siblings, 9 becomes 3 and -2 becomes 0. The list holds at least this object, so
    // the upper bound is never below 0.
    const int target = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (target == current)
    {
        return;
    }
    std::shared_ptr<GameObject> self = list[static_cast<std::size_t>(current)];
    list.erase(list.begin() + current);
    // The target is the final position, counted after the erase: moving A to 2 in A B C D leaves B
    // C D, then gives B C A D.
    list.insert(list.begin() + target, self);
    siblingsStamp() = owner->NewStamp();
    // An inactive object has no listed components to reorder.
    if (activeInHierarchy())
    {
        owner->TreeMoved(*this);
    }
}

void GameObject::SetAsLastSibling()
{
    SetSiblingIndex(static_cast<int>(siblings().size()) - 1);
}

void GameObject::Destroy()
{
    owner->Destroy(*this);
}

void GameObject::VisitTree(const std::function<void(GameObject&)>& visit)
{
    // Runs before the copy below, so children that this call adds are visited too; ones added here
    // later are not.
    visit(*this);
    // Copy: a visitor may add children.
    const auto list = children;
    for (const auto& child : list)
    {
        child->VisitTree(visit);
    }
}

Component& GameObject::Attach(std::shared_ptr<Component> component, Cloner clone)
{
    component->owner = this;
    // Stored before any hook runs, so OnCreate can already find the component on its object. If
    // the test below fails, the hooks wait for Scene::Load or a later activation.
    components.push_back({component, clone});
    if (!templateObject && owner->loaded() && !isDestroying() && activeInHierarchy())
    {
        owner->ComponentActivated(*component);
    }
    return *component;
}

} // namespace Platform
