#pragma once
// RectTransform: the layout rectangle of a UI element.
//
// A rectangle hangs from its parent's rectangle (the parent object's
// RectTransform; a parent without one counts as an empty rectangle at the
// parent's origin):
// - anchorMin and anchorMax are points of the parent's rectangle as
//   fractions ((0, 0) its bottom-left, (1, 1) its top-right). Equal anchors
//   pin the element to one point; apart, the element stretches with them.
// - The size is the span between the anchors plus sizeDelta (canvas units);
//   with equal anchors it is sizeDelta itself.
// - pivot is the element's own point, as a fraction of its size, that sits
//   at the anchored position; scaling and turning happen about it.
// - The anchored position is the pivot's offset from the anchor point (the
//   anchors' span interpolated by the pivot), in the parent's space.
//
// The element's object Transform stays the one true placement: the anchored
// position is read from the local position and written into it, so tweens
// of either move both, and the local z is the anchored position's z.
// SetSizeDelta, SetAnchors and SetPivot keep the anchored position of this
// element and of every element below it (children of children included,
// down to an object without a rectangle), so elements stay pinned to their
// anchors at any depth when a parent is resized; writing the fields
// directly moves nothing else (meant for setting up an element before it is
// placed).
//
// rect() is the rectangle in the element's own space, relative to its pivot.
// World corners go through the object's transform; under a screen-space
// canvas (Canvas.h) world units are screen pixels.
#include "platform/math/Math.h"
#include "platform/math/Vectors.h"
#include "platform/scene/Component.h"

#include <array>

namespace Platform
{

class Canvas;

// An axis-aligned rectangle: x, y its bottom-left corner.
struct Rect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside.
    bool Contains(Vector2 point) const
    {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Component
{
public:
    enum class Axis
    {
        Horizontal,
        Vertical,
    };

    Vector2 anchorMin = Vector2(0.5f, 0.5f);
    Vector2 anchorMax = Vector2(0.5f, 0.5f);
    Vector2 pivot = Vector2(0.5f, 0.5f);
    Vector2 sizeDelta = Vector2(100.0f, 100.0f);

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 value);
    // The anchored position with the local z.
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 value);

    // The rectangle relative to the pivot, in this element's space.
    Rect rect() const;
    // Bottom-left, top-left, top-right, bottom-right, in world space.
    std::array<Vector3, 4> GetWorldCorners() const;
    // Whether a world (screen) point falls in the rectangle.
    bool ContainsWorldPoint(Vector2 point) const;
    // A world point in this element's space (the plane z = 0).
    Vector2 WorldToLocal(Vector2 point) const;

    // Resizing that keeps anchored positions (see the header comment).
    void SetSizeDelta(Vector2 value);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 value);
    // Makes the size along one axis `size`, whatever the anchors' span.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The parent object's rectangle, or nullptr.
    RectTransform* parentRect() const;
    // The outermost canvas above this element (itself included), or nullptr.
    Canvas* rootCanvas() const;

private:
    // Where the anchored position is measured from, in the parent's space.
    Vector2 anchorReference() const;
    // Changes the rectangle by `change` while the anchored positions of this
    // element and of every element below it stay.
    template <typename Change> void KeepingAnchored(Change change);
};

} // namespace Platform
