#pragma once
// RectTransform: the layout rectangle of a UI element.
//
// The rectangle has a size (sizeDelta, in canvas units), a pivot (its own
// point that sits at the anchored position: (0, 0) bottom-left, (1, 1)
// top-right) and anchors (the points of the parent's rectangle it hangs
// from). Until canvases lay out their elements, the anchor point is the
// parent's origin, so the anchored position is the x and y of the object's
// local position and moving one moves the other; the scale of a UI element
// is its object's local scale.
#include "platform/math/Vectors.h"
#include "platform/scene/Component.h"

namespace Platform
{

class RectTransform : public Component
{
public:
    Vector2 anchorMin = Vector2(0.5f, 0.5f);
    Vector2 anchorMax = Vector2(0.5f, 0.5f);
    Vector2 pivot = Vector2(0.5f, 0.5f);
    Vector2 sizeDelta = Vector2(100.0f, 100.0f);

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 value);
};

} // namespace Platform
