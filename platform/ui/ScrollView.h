#pragma once
// ScrollView: a content rectangle moved inside a viewport by dragging.
//
// - Dragging (when dragEnabled, the hand scrolling switch) moves the
//   content's anchored position with the pointer along the enabled axes.
//   Past the viewport's edge an Elastic view follows the pointer less and
//   less (rubber band); a Clamped view stops at the edge; an Unrestricted
//   one follows freely.
// - The movement runs in the late frame, on the unscaled frame time. After
//   a drag, with inertia, the content keeps the drag's velocity, which
//   decays by decelerationRate per second and stops below 1 unit/s; an
//   Elastic view pulls a content that lies past an edge back in a
//   critically damped glide that takes about `elasticity` seconds.
// - velocity() reads and SetVelocity() writes the content's velocity in
//   canvas units per second; StopMovement() zeroes it.
// - onValueChanged is raised with normalizedPosition() whenever the content
//   moved in a late frame.
// The viewport is the view's own rectangle when unset. Bounds are compared
// in the viewport's space; a content smaller than the viewport keeps its
// pivot in place. content and viewport are handles: while the content (or a
// viewport that was set) is gone, the view moves nothing, drags nothing and
// reports a normalised position of 0.
#include "platform/math/Vectors.h"
#include "platform/scene/Component.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEvent.h"

namespace Platform
{

class ScrollView : public Component, public DragHandler
{
public:
    enum class MovementType
    {
        Unrestricted,
        Elastic,
        Clamped,
    };

    Handle<RectTransform> content;
    Handle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    // Hand scrolling: off, drags are ignored (code may still move the content).
    bool dragEnabled = true;
    UIEvent<Vector2> onValueChanged;

    Vector2 velocity() const { return speed; }
    void SetVelocity(Vector2 value) { speed = value; }
    void StopMovement() { speed = {0.0f, 0.0f}; }
    bool isDragging() const { return dragging; }

    // 0 .. 1 along each axis: 0 the content's left (bottom) edge at the
    // viewport's, 1 its right (top) edge at the viewport's.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 value);

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

protected:
    void OnLateFrame() override;
    void OnDisabled() override;
    void RemapReferences(const ReferenceMap& map) override;

private:
    // The live content and viewport, or false when either is missing.
    struct Parts
    {
        RectTransform* content = nullptr;
        RectTransform* view = nullptr;
    };
    bool LiveParts(Parts& parts) const;
    // The content's bounds, in the viewport's space.
    Rect ContentBounds(const Parts& parts, Vector2 shift) const;
    // How far the content (moved by shift) must move to lie inside the view.
    Vector2 Offset(const Parts& parts, Vector2 shift) const;
    void SetContentPosition(RectTransform& area, Vector2 position);

    Vector2 speed = Vector2(0.0f, 0.0f);
    bool dragging = false;
    Vector2 pointerStart = Vector2(0.0f, 0.0f);
    Vector2 contentStart = Vector2(0.0f, 0.0f);
    Vector2 previousPosition = Vector2(0.0f, 0.0f);
    bool hasPrevious = false;
};

} // namespace Platform
