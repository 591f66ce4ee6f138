#pragma once
// TouchPanelEventScript: the touch panel laid over the play area. It turns
// the frame's pointer input into four static events, each with the
// pointer's screen position in pixels (z 0):
//
//   pointer down          OnDragBeginHandle
//   a drag movement       OnDragHandle (the first movement also begins the
//                         drag, which raises nothing of its own)
//   pointer up            OnDragEndHandle, and once more when a drag was
//                         under way (the end of the drag)
//
// OnPointerDownHandle is never raised. Listeners: the drag controller (begin,
// drag, end) and the core, whose begin handler starts play from Ready or
// Pause. The panel hears input while it is active and enabled.
#include "platform/core/Event.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace Platform
{
struct InputEvent;
}

class TouchPanelEventScript : public Platform::Component
{
public:
    static inline Platform::Event<Platform::Vector3> OnPointerDownHandle;
    static inline Platform::Event<Platform::Vector3> OnDragHandle;
    static inline Platform::Event<Platform::Vector3> OnDragEndHandle;
    static inline Platform::Event<Platform::Vector3> OnDragBeginHandle;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void OnPointer(const Platform::InputEvent& event);

    Platform::EventId inputSubscription = 0;
    bool dragging = false;
};
