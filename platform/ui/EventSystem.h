#pragma once
// The event system: turns the pointer of the input phase into UI events.
//
// One EventSystem component in the scene listens to Input::OnPointer (so it
// works in the input phase, before any OnFrame). For each pointer event:
// - The hit: every drawn Graphic (Graphic::IsDrawn) with raycastTarget, tested
//   in drawing order top first (Canvas.h), skipping graphics under a
//   CanvasGroup that does not block raycasts; the first whose Raycast takes
//   the point is hit. An element on top therefore hides those below it even
//   when it handles nothing.
// - Down: from the hit object up through its parents, the first component
//   that handles pointer-down gets OnPointerDown; the press object is that
//   object, or, when no one handles down, the first that handles clicks. The
//   first drag handler up from the hit object is the drag object; it gets
//   OnInitializePotentialDrag.
// - Drag (a move while pressed): once the pointer has moved more than
//   pixelDragThreshold from where it went down, the drag object gets
//   OnBeginDrag, then OnDrag on this and every later move. Every drag
//   handler component of the drag object hears each drag hook, in
//   component order.
// - Up: the press object gets OnPointerUp; when no drag began and the first
//   click handler up from the object now under the pointer is the press
//   object, it gets OnPointerClick. A drag in progress gets OnEndDrag.
// Handlers are components that are active and enabled (a switched-off one
// is passed over, as if it were not there); a handler component that also
// is a Selectable (Selectable.h) decides itself whether it is interactable.
// Only the first pointer is followed; others are ignored.
#include "platform/core/Event.h"
#include "platform/math/Vectors.h"
#include "platform/scene/Component.h"
#include "platform/scene/Input.h"

#include <vector>

namespace Platform
{

class Graphic;

struct PointerEventData
{
    int pointerId = 0;
    // Screen pixels (Screen.h).
    Vector2 position = Vector2(0.0f, 0.0f);
    // Since the last event of this pointer.
    Vector2 delta = Vector2(0.0f, 0.0f);
    Vector2 pressPosition = Vector2(0.0f, 0.0f);
    // What went down, what takes the drag, what is under the pointer.
    GameObject* pointerPress = nullptr;
    GameObject* pointerDrag = nullptr;
    GameObject* pointerEnter = nullptr;
    bool dragging = false;
    bool eligibleForClick = false;
};

class PointerDownHandler
{
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class PointerUpHandler
{
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

class PointerClickHandler
{
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

// One interface for the four drag hooks; override the ones needed.
class DragHandler
{
public:
    virtual ~DragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) { (void)eventData; }
    virtual void OnBeginDrag(PointerEventData& eventData) { (void)eventData; }
    virtual void OnDrag(PointerEventData& eventData) { (void)eventData; }
    virtual void OnEndDrag(PointerEventData& eventData) { (void)eventData; }
};

class EventSystem : public Component
{
public:
    // The event system of the scene, set while one is enabled.
    static EventSystem* current();

    float pixelDragThreshold = 10.0f;

    // Graphics under the point, top first (see the header comment).
    std::vector<Graphic*> RaycastAll(Vector2 screenPoint) const;
    // The pointer's state while a press is held.
    bool isPointerPressed() const { return pressed; }

    // Handles one pointer event (the input phase calls this).
    void Process(const InputEvent& event);

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void Down(Vector2 position);
    void Move(Vector2 position);
    void Up(Vector2 position);
    GameObject* HitObject(Vector2 position) const;
    // The press and drag objects again from their handles (gone: nullptr).
    void Refresh();

    EventId listener = 0;
    bool pressed = false;
    int activePointer = -1;
    PointerEventData data;
    Handle<GameObject> pressHandle;
    Handle<GameObject> dragHandle;
};

// The first component up from `object` (itself first) that is a T and is
// active and enabled, or nullptr.
template <typename T> T* FindHandlerUp(GameObject* object);

} // namespace Platform

#include "platform/scene/GameObject.h"

namespace Platform
{

template <typename T> T* FindHandlerUp(GameObject* object)
{
    for (GameObject* node = object; node != nullptr; node = node->parent())
    {
        if (!node->activeInHierarchy())
        {
            continue;
        }
        for (std::size_t i = 0; i < node->componentCount(); ++i)
        {
            Component& component = node->GetComponentAt(i);
            if (!component.isActiveAndEnabled())
            {
                continue;
            }
            if (auto* found = dynamic_cast<T*>(&component))
            {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace Platform
