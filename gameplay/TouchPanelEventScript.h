#pragma once
// The touch panel laid over the play area. So far only its static events,
// each taking the pointer's screen position in pixels (z 0); pointer down
// raises OnDragBeginHandle.
#include "platform/core/Event.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

class TouchPanelEventScript : public Platform::Component
{
public:
    static inline Platform::Event<Platform::Vector3> OnPointerDownHandle;
    static inline Platform::Event<Platform::Vector3> OnDragHandle;
    static inline Platform::Event<Platform::Vector3> OnDragEndHandle;
    static inline Platform::Event<Platform::Vector3> OnDragBeginHandle;
};
