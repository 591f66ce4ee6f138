/*
 * Computes a UI element's rectangle and anchored position on demand from its anchors, pivot and
 * sizeDelta and from the parent's rectangle, so rect() climbs the chain of parent rectangles at
 * each call. The anchored position is not stored either: it is the Transform's local position less
 * anchorReference(). That is why the setters for size, anchors and pivot go through
 * KeepingAnchored, which notes the anchored positions of the subtree, applies the change and
 * writes back those that shifted.
 */
#include "platform/ui/RectTransform.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"

#include <utility>
#include <vector>

namespace Platform
{

// Looks at the direct parent only: an object without a rectangle in between cuts the element off
// from rectangles further up.
RectTransform* RectTransform::parentRect() const
{
    GameObject* parent = gameObject().parent();
    return parent != nullptr ? parent->GetComponent<RectTransform>() : nullptr;
}

// With the parent's rectangle running from x -200 to 200, anchors 0 and 0.5 and pivot 0.5, fx is
// 0.25 and the reference x is -100.
Vector2 RectTransform::anchorReference() const
{
    const RectTransform* parent = parentRect();
    if (parent == nullptr)
    {
        return {0.0f, 0.0f};
    }
    const Rect area = parent->rect();
    const float fx = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    const float fy = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    return {area.x + area.width * fx, area.y + area.height * fy};
}

Vector2 RectTransform::anchoredPosition() const
{
    const Vector3 local = transform().localPosition();
    const Vector2 reference = anchorReference();
    return {local.x - reference.x, local.y - reference.y};
}

void RectTransform::SetAnchoredPosition(Vector2 value)
{
    const Vector3 local = transform().localPosition();
    SetAnchoredPosition3D({value.x, value.y, local.z});
}

Vector3 RectTransform::anchoredPosition3D() const
{
    const Vector2 position = anchoredPosition();
    return {position.x, position.y, transform().localPosition().z};
}

void RectTransform::SetAnchoredPosition3D(Vector3 value)
{
    const Vector2 reference = anchorReference();
    transform().SetLocalPosition({reference.x + value.x, reference.y + value.y, value.z});
}

// A parent 400 wide, anchors 0.25 and 0.75 and a sizeDelta.x of -20 give a width of 200 - 20 =
// 180; with pivot 0.5, x is -90.
Rect RectTransform::rect() const
{
    Vector2 span{0.0f, 0.0f};
    if (const RectTransform* parent = parentRect())
    {
        const Rect area = parent->rect();
        span = {area.width * (anchorMax.x - anchorMin.x), area.height * (anchorMax.y - anchorMin.y)};
    }
    const float width = span.x + sizeDelta.x;
    const float height = span.y + sizeDelta.y;
    return {-pivot.x * width, -pivot.y * height, width, height};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const
{
    const Rect area = rect();
    const Transform& place = transform();
    // ScrollView::ContentBounds relies on this order: it takes entries 0 and 2 as opposite
    // corners.
    return {place.TransformPoint({area.xMin(), area.yMin(), 0.0f}),
            place.TransformPoint({area.xMin(), area.yMax(), 0.0f}),
            place.TransformPoint({area.xMax(), area.yMax(), 0.0f}),
            place.TransformPoint({area.xMax(), area.yMin(), 0.0f})};
}

Vector2 RectTransform::WorldToLocal(Vector2 point) const
{
    const Vector3 local = transform().InverseTransformPoint({point.x, point.y, 0.0f});
    return {local.x, local.y};
}

bool RectTransform::ContainsWorldPoint(Vector2 point) const
{
    // A zero scale flattens the element to a line or a point and has no inverse, so the test ends
    // before WorldToLocal.
    const Vector3 scale = transform().lossyScale();
    if (scale.x == 0.0f || scale.y == 0.0f)
    {
        return false;
    }
    return rect().Contains(WorldToLocal(point));
}

namespace
{

// The element and every element below it whose parent is an element too:
// a stretched child changes size with its parent, so its own children move
// with it at any depth. Below an object without a rectangle nothing
// depends on this one's size.
void CollectElements(RectTransform& element, std::vector<std::pair<RectTransform*, Vector3>>& kept)
{
    kept.emplace_back(&element, element.anchoredPosition3D());
    GameObject& object = element.gameObject();
    for (std::size_t i = 0; i < object.childCount(); ++i)
    {
        if (auto* child = object.GetChild(i).GetComponent<RectTransform>())
        {
            CollectElements(*child, kept);
        }
    }
}

} // namespace

template <typename Change> void RectTransform::KeepingAnchored(Change change)
{
    std::vector<std::pair<RectTransform*, Vector3>> kept;
    // The positions must be read before the change, since they are computed from the rectangles it
    // alters.
    CollectElements(*this, kept);
    change();
    for (auto& [element, position] : kept)
    {
        if (element->anchoredPosition3D() != position)
        {
            element->SetAnchoredPosition3D(position);
        }
    }
}

void RectTransform::SetSizeDelta(Vector2 value)
{
    // Layout groups set their children's sizes every frame: an unchanged
    // size walks no subtree.
    if (value == sizeDelta)
    {
        return;
    }
    KeepingAnchored([this, value] { sizeDelta = value; });
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max)
{
    if (min == anchorMin && max == anchorMax)
    {
        return;
    }
    KeepingAnchored(
        [this, min, max]
        {
            anchorMin = min;
            anchorMax = max;
        });
}

void RectTransform::SetPivot(Vector2 value)
{
    if (value == pivot)
    {
        return;
    }
    KeepingAnchored([this, value] { pivot = value; });
}

// sizeDelta holds what is left after the anchors' span: in a parent 400 wide with anchors 0 and 1,
// a size of 300 stores -100. The element still stretches when the parent is resized later.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    Vector2 span{0.0f, 0.0f};
    if (const RectTransform* parent = parentRect())
    {
        const Rect area = parent->rect();
        span = {area.width * (anchorMax.x - anchorMin.x), area.height * (anchorMax.y - anchorMin.y)};
    }
    Vector2 delta = sizeDelta;
    if (axis == Axis::Horizontal)
    {
        delta.x = size - span.x;
    }
    else
    {
        delta.y = size - span.y;
    }
    SetSizeDelta(delta);
}

Canvas* RectTransform::rootCanvas() const
{
    Canvas* found = nullptr;
    for (GameObject* object = &gameObject(); object != nullptr; object = object->parent())
    {
        if (auto* canvas = object->GetComponent<Canvas>())
        {
            // The walk does not stop at the first hit: a canvas higher up replaces the one found
            // before, which leaves the outermost.
            found = canvas;
        }
    }
    return found;
}

} // namespace Platform
