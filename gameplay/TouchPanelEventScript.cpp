/*
 * Forwards pointer input to static drag events while enabled, with one flag noting a drag movement
 * since the last release.
 */
#include "gameplay/TouchPanelEventScript.h"

#include "platform/scene/Input.h"

void TouchPanelEventScript::OnEnabled()
{
    inputSubscription =
        Platform::Input::OnPointer.Add([this](const Platform::InputEvent& event) { OnPointer(event); });
}

void TouchPanelEventScript::OnDisabled()
{
    Platform::Input::OnPointer.Remove(inputSubscription);
    inputSubscription = 0;
    // Forgets a drag cut short by disabling, so a later plain tap ends once, not twice.
    dragging = false;
}

void TouchPanelEventScript::OnPointer(const Platform::InputEvent& event)
{
    switch (event.kind)
    {
    case Platform::InputKind::PointerDown:
        OnDragBeginHandle.Raise(event.position);
        break;
    case Platform::InputKind::PointerDrag:
        dragging = true;
        OnDragHandle.Raise(event.position);
        break;
    case Platform::InputKind::PointerUp:
        OnDragEndHandle.Raise(event.position);
        // Down, drag, up raises begin, drag, end, end; a plain tap raises begin, end.
        if (dragging)
        {
            dragging = false;
            OnDragEndHandle.Raise(event.position);
        }
        break;
    case Platform::InputKind::BackKey:
        break;
    }
}
