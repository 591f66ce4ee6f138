/*
 * Turns pointer input into calls on UI handlers, following one press at a time from down to up.
 * While enabled, the component has Process subscribed to the input event, and Process routes to
 * Down, Move or Up. These share one event data object, which is handed to the handlers and keeps
 * the press and drag objects between events. The same two objects are also held as handles, from
 * which Refresh renews the raw pointers before Move and Up use them.
 */
#include "platform/ui/EventSystem.h"

#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

namespace
{

EventSystem* currentSystem = nullptr;

// The handler interfaces do not derive from Component, so this casts sideways within the object
// that implements both. A null handler, or one that is no component, gives nullptr.
template <typename T> GameObject* HandlerObject(T* handler)
{
    auto* component = dynamic_cast<Component*>(handler);
    return component != nullptr ? &component->gameObject() : nullptr;
}

// Every drag handler on the drag object hears the drag, in component order
// (a scroll view and the list that snaps it, side by side).
template <typename F> void ForEachDragHandler(GameObject* object, F&& act)
{
    if (object == nullptr || !object->activeInHierarchy())
    {
        return;
    }
    // The handlers are gathered before the first call, so a component added by one of them does
    // not hear the current event.
    std::vector<Handle<Component>> handlers;
    for (std::size_t i = 0; i < object->componentCount(); ++i)
    {
        Component& component = object->GetComponentAt(i);
        if (dynamic_cast<DragHandler*>(&component) != nullptr)
        {
            handlers.emplace_back(&component);
        }
    }
    // Handles: a handler may destroy another, switch it off or change the
    // object's list.
    for (const Handle<Component>& handler : handlers)
    {
        Component* component = handler.Get();
        // Asked at each handler's turn, so one that an earlier handler switched off is left out.
        if (component == nullptr || !component->isActiveAndEnabled())
        {
            continue;
        }
        if (auto* live = dynamic_cast<DragHandler*>(component))
        {
            act(*live);
        }
    }
}

} // namespace

EventSystem* EventSystem::current()
{
    return currentSystem;
}

void EventSystem::OnEnabled()
{
    currentSystem = this;
    // The callback captures this, so the id is kept for OnDisabled to remove it.
    listener = Input::OnPointer.Add([this](const InputEvent& event) { Process(event); });
}

void EventSystem::OnDisabled()
{
    Input::OnPointer.Remove(listener);
    listener = 0;
    // Another system enabled later may have taken the place; it stays current.
    if (currentSystem == this)
    {
        currentSystem = nullptr;
    }
    // Forgets a held press, so its remaining moves and its release are ignored after enabling
    // again.
    pressed = false;
    activePointer = -1;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 screenPoint) const
{
    struct Candidate
    {
        Graphic* graphic = nullptr;
        int order = 0;
        std::size_t sceneIndex = 0;
    };
    std::vector<Candidate> candidates;
    std::size_t index = 0;
    scene().VisitObjects(
        [&](GameObject& object)
        {
            // Inactive objects are counted too; only the relative order of the indices matters.
            ++index;
            if (!object.activeInHierarchy() || object.isDestroying())
            {
                return;
            }
            for (Graphic* graphic : object.GetComponents<Graphic>())
            {
                if (graphic->raycastTarget && graphic->IsDrawn())
                {
                    candidates.push_back({graphic, graphic->canvas()->renderOrder(), index});
                }
            }
        });
    // Top first: higher order, then later in scene order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b)
                     {
                         // A graphic of order 5 comes before one of order 0 wherever they sit in
                         // the scene; at equal order, index 12 comes before index 8. Graphics on
                         // one object tie on both and keep their component order, thanks to the
                         // stable sort.
                         if (a.order != b.order)
                         {
                             return a.order > b.order;
                         }
                         return a.sceneIndex > b.sceneIndex;
                     });
    std::vector<Graphic*> hits;
    for (const Candidate& candidate : candidates)
    {
        if (!CanvasGroup::BlocksRaycastsAt(candidate.graphic->gameObject()))
        {
            continue;
        }
        if (candidate.graphic->Raycast(screenPoint))
        {
            // Graphics further down are collected as well; HitObject takes just the front one.
            hits.push_back(candidate.graphic);
        }
    }
    return hits;
}

GameObject* EventSystem::HitObject(Vector2 position) const
{
    const std::vector<Graphic*> hits = RaycastAll(position);
    return hits.empty() ? nullptr : &hits.front()->gameObject();
}

void EventSystem::Process(const InputEvent& event)
{
    if (event.kind == InputKind::BackKey)
    {
        return;
    }
    const Vector2 position{event.position.x, event.position.y};
    switch (event.kind)
    {
    case InputKind::PointerDown:
        // A second finger going down during a press is dropped here, so it cannot replace
        // activePointer.
        if (pressed)
        {
            return;
        }
        activePointer = event.pointerId;
        // Starts from fresh data, so nothing from the previous press carries over.
        data = PointerEventData();
        data.pointerId = event.pointerId;
        Down(position);
        return;
    case InputKind::PointerDrag:
        if (pressed && event.pointerId == activePointer)
        {
            Move(position);
        }
        return;
    case InputKind::PointerUp:
        if (pressed && event.pointerId == activePointer)
        {
            Up(position);
        }
        return;
    case InputKind::BackKey:
        return;
    }
}

void EventSystem::Down(Vector2 position)
{
    // Set before any handler runs, so isPointerPressed is already true inside OnPointerDown.
    pressed = true;
    data.position = position;
    data.pressPosition = position;
    data.delta = {0.0f, 0.0f};
    data.dragging = false;
    data.eligibleForClick = true;
    GameObject* hit = HitObject(position);
    data.pointerEnter = hit;
    GameObject* press = nullptr;
    if (auto* down = FindHandlerUp<PointerDownHandler>(hit))
    {
        press = HandlerObject(down);
        // During this call data.pointerPress is still null; it is filled in afterwards.
        down->OnPointerDown(data);
    }
    else if (auto* click = FindHandlerUp<PointerClickHandler>(hit))
    {
        press = HandlerObject(click);
    }
    data.pointerPress = press;
    pressHandle = press;
    data.pointerDrag = nullptr;
    dragHandle = nullptr;
    // Searched from the hit object, not the press object, so the two can differ: a button inside a
    // scroll view takes the press while the view takes the drag.
    if (auto* drag = FindHandlerUp<DragHandler>(hit))
    {
        data.pointerDrag = HandlerObject(drag);
        dragHandle = data.pointerDrag;
        ForEachDragHandler(data.pointerDrag,
                           [this](DragHandler& each) { each.OnInitializePotentialDrag(data); });
    }
}

void EventSystem::Refresh()
{
    // A handler may have destroyed either object since the last event, which would leave the raw
    // pointers dangling.
    data.pointerPress = pressHandle.Get();
    data.pointerDrag = dragHandle.Get();
}

void EventSystem::Move(Vector2 position)
{
    Refresh();
    data.delta = position - data.position;
    data.position = position;
    data.pointerEnter = HitObject(position);
    if (data.pointerDrag == nullptr)
    {
        return;
    }
    // With no enabled drag handler on the drag object or above it, the move ends here and dragging
    // stays as it was.
    if (FindHandlerUp<DragHandler>(data.pointerDrag) == nullptr)
    {
        return;
    }
    if (!data.dragging)
    {
        const Vector2 moved = position - data.pressPosition;
        // Measured from the press position, not from the last event. With a threshold of 10, a
        // press at (100,100) moved to (104,103) has gone 5 and does not drag; moved on to
        // (112,100) it has gone 12 and does. That event's delta is (8,-3).
        if (std::sqrt(moved.x * moved.x + moved.y * moved.y) <= pixelDragThreshold)
        {
            return;
        }
        data.dragging = true;
        // A drag that starts on another element than the press cancels the
        // press's click (dragging a list by one of its buttons).
        data.eligibleForClick = false;
        ForEachDragHandler(data.pointerDrag, [this](DragHandler& each) { each.OnBeginDrag(data); });
    }
    // The move that begins the drag also arrives here, so OnBeginDrag is followed by OnDrag in the
    // same event.
    ForEachDragHandler(data.pointerDrag, [this](DragHandler& each) { each.OnDrag(data); });
}

void EventSystem::Up(Vector2 position)
{
    data.delta = position - data.position;
    data.position = position;
    // Cleared before the handlers run, so they see the pointer as released.
    pressed = false;
    activePointer = -1;
    Refresh();
    GameObject* hit = HitObject(position);
    data.pointerEnter = hit;
    if (data.pointerPress != nullptr)
    {
        // Climbs from the press object, so a parent can receive the release when the press object
        // handles only clicks.
        if (auto* up = FindHandlerUp<PointerUpHandler>(data.pointerPress))
        {
            up->OnPointerUp(data);
        }
        auto* click = FindHandlerUp<PointerClickHandler>(hit);
        // Pressing one button and releasing over another gives no click, as the handler found
        // under the pointer is not on the press object.
        if (data.eligibleForClick && click != nullptr && HandlerObject(click) == data.pointerPress)
        {
            click->OnPointerClick(data);
        }
    }
    // Stands apart from the press branch, so a drag still ends when the press object is gone or
    // there never was one.
    if (data.dragging && data.pointerDrag != nullptr)
    {
        ForEachDragHandler(data.pointerDrag, [this](DragHandler& each) { each.OnEndDrag(data); });
    }
    data.dragging = false;
    data.pointerPress = nullptr;
    data.pointerDrag = nullptr;
    pressHandle = nullptr;
    dragHandle = nullptr;
}

} // namespace Platform
