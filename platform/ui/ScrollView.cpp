/*
 * Moves a content rectangle under a viewport, by drag events and by a glide in the late frame. The
 * drag handlers place the content from the positions noted at the drag's start, while OnLateFrame
 * measures the speed of that movement and, once the drag has ended, uses it for inertia or for the
 * spring back to an edge. Both paths ask Offset how far the content lies past an edge and write
 * through SetContentPosition, which holds disabled axes still. LiveParts comes first in each path,
 * because the content or viewport may be gone.
 */
#include "platform/ui/ScrollView.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

namespace
{

// The rubber band: how far a content overstretched by `over` is drawn.
float RubberDelta(float over, float viewSize)
{
    if (viewSize <= 0.0f)
    {
        return 0.0f;
    }
    return (1.0f - (1.0f / ((std::abs(over) * 0.55f / viewSize) + 1.0f))) * viewSize *
           (over < 0.0f ? -1.0f : 1.0f);
}

// One step of a critically damped spring towards target over about
// smoothTime seconds; updates speed.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float deltaTime)
{
    // Keeps the division below valid when elasticity is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * deltaTime;
    speed = (speed - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // No overshoot past the target.
    if ((target - current > 0.0f) == (result > target))
    {
        result = target;
        // result equals target here, so the speed becomes 0. The division needs a positive
        // deltaTime, which OnLateFrame ensures by returning early.
        speed = (result - target) / deltaTime;
    }
    return result;
}

} // namespace

// Although const, this may add a RectTransform to the view's own object when no viewport was set.
// A viewport that was set and is gone gives false instead of falling back to that rectangle.
bool ScrollView::LiveParts(Parts& parts) const
{
    parts.content = content.Get();
    if (parts.content == nullptr)
    {
        return false;
    }
    // An empty handle was never set: the view's own rectangle serves.
    if (viewport == nullptr)
    {
        auto* own = GetComponent<RectTransform>();
        parts.view = own != nullptr ? own : gameObject().AddComponent<RectTransform>();
    }
    else
    {
        parts.view = viewport.Get();
    }
    return parts.view != nullptr;
}

Rect ScrollView::ContentBounds(const Parts& parts, Vector2 shift) const
{
    const auto corners = parts.content->GetWorldCorners();
    const RectTransform& view = *parts.view;
    const Vector2 low = view.WorldToLocal({corners[0].x, corners[0].y});
    const Vector2 high = view.WorldToLocal({corners[2].x, corners[2].y});
    // min and abs keep the bounds valid when a negative scale swaps the corners.
    Rect bounds{std::min(low.x, high.x) + shift.x, std::min(low.y, high.y) + shift.y,
                std::abs(high.x - low.x), std::abs(high.y - low.y)};
    const Rect viewBounds = view.rect();
    // A content smaller than the view counts as the view's size about its pivot.
    if (bounds.width < viewBounds.width)
    {
        // A content 300 wide with pivot 0.5 and x at -150 in a view of 500 has an excess of 200: x
        // becomes -250 and the width 500, so a centred content needs no offset.
        const float excess = viewBounds.width - bounds.width;
        bounds.x -= excess * parts.content->pivot.x;
        bounds.width = viewBounds.width;
    }
    if (bounds.height < viewBounds.height)
    {
        const float excess = viewBounds.height - bounds.height;
        bounds.y -= excess * parts.content->pivot.y;
        bounds.height = viewBounds.height;
    }
    return bounds;
}

Vector2 ScrollView::Offset(const Parts& parts, Vector2 shift) const
{
    Vector2 offset{0.0f, 0.0f};
    if (movementType == MovementType::Unrestricted)
    {
        return offset;
    }
    const Rect bounds = ContentBounds(parts, shift);
    const Rect view = parts.view->rect();
    if (horizontal)
    {
        // ContentBounds makes the bounds at least as large as the view, so the content cannot fall
        // short at both edges and one branch is enough. A view starting at -250 and bounds
        // starting at -230 give an offset of -20.
        if (bounds.xMin() > view.xMin())
        {
            offset.x = view.xMin() - bounds.xMin();
        }
        else if (bounds.xMax() < view.xMax())
        {
            offset.x = view.xMax() - bounds.xMax();
        }
    }
    if (vertical)
    {
        if (bounds.yMin() > view.yMin())
        {
            offset.y = view.yMin() - bounds.yMin();
        }
        else if (bounds.yMax() < view.yMax())
        {
            offset.y = view.yMax() - bounds.yMax();
        }
    }
    return offset;
}

void ScrollView::SetContentPosition(RectTransform& area, Vector2 position)
{
    const Vector2 current = area.anchoredPosition();
    if (!horizontal)
    {
        position.x = current.x;
    }
    if (!vertical)
    {
        position.y = current.y;
    }
    if (position != current)
    {
        area.SetAnchoredPosition(position);
    }
}

Vector2 ScrollView::normalizedPosition() const
{
    Parts parts;
    if (!LiveParts(parts))
    {
        return {0.0f, 0.0f};
    }
    const Rect bounds = ContentBounds(parts, {0.0f, 0.0f});
    const Rect view = parts.view->rect();
    const float freeX = bounds.width - view.width;
    const float freeY = bounds.height - view.height;
    // With a view from -250 to 250 and a content 1500 wide starting at -750, x is 500 / 1000 =
    // 0.5. Without free room the division is skipped and the side the content lies on decides
    // between 0 and 1.
    return {
        freeX > 0.0f ? (view.xMin() - bounds.xMin()) / freeX : (view.xMin() > bounds.xMin() ? 1.0f : 0.0f),
        freeY > 0.0f ? (view.yMin() - bounds.yMin()) / freeY : (view.yMin() > bounds.yMin() ? 1.0f : 0.0f)};
}

// Inverts normalizedPosition: finds where the content's lower-left corner should lie and moves the
// content by the difference. The value is not clamped, and the speed is left as it is.
void ScrollView::SetNormalizedPosition(Vector2 value)
{
    Parts parts;
    if (!LiveParts(parts))
    {
        return;
    }
    const Rect bounds = ContentBounds(parts, {0.0f, 0.0f});
    const Rect view = parts.view->rect();
    const float wantedX = view.xMin() - value.x * (bounds.width - view.width);
    const float wantedY = view.yMin() - value.y * (bounds.height - view.height);
    const Vector2 position = parts.content->anchoredPosition();
    SetContentPosition(*parts.content,
                       {position.x + wantedX - bounds.xMin(), position.y + wantedY - bounds.yMin()});
}

void ScrollView::OnInitializePotentialDrag(PointerEventData& eventData)
{
    (void)eventData;
    // Ends a running glide before the drag begins. A content past an edge is still pulled back
    // until OnBeginDrag sets dragging.
    speed = {0.0f, 0.0f};
}

void ScrollView::OnBeginDrag(PointerEventData& eventData)
{
    Parts parts;
    if (!dragEnabled || !isActiveAndEnabled() || !LiveParts(parts))
    {
        return;
    }
    // Measured in the viewport's space, which does not move with the content.
    pointerStart = parts.view->WorldToLocal(eventData.position);
    contentStart = parts.content->anchoredPosition();
    dragging = true;
}

void ScrollView::OnDrag(PointerEventData& eventData)
{
    Parts parts;
    if (!dragging || !dragEnabled || !LiveParts(parts))
    {
        return;
    }
    const Vector2 pointer = parts.view->WorldToLocal(eventData.position);
    // Counted from the drag's start and not from the last event, so the rubber band's shortening
    // does not add up from one event to the next.
    Vector2 position = contentStart + (pointer - pointerStart);
    const Vector2 current = parts.content->anchoredPosition();
    const Vector2 offset = Offset(parts, position - current);
    position = position + offset;
    if (movementType == MovementType::Elastic)
    {
        const Rect view = parts.view->rect();
        if (offset.x != 0.0f)
        {
            // position now lies at the edge, and this lets it out again by the damped amount.
            // Dragged 100 too far right in a view of 500, offset.x is -100 and the content ends
            // about 49.5 past the edge.
            position.x -= RubberDelta(offset.x, view.width);
        }
        if (offset.y != 0.0f)
        {
            position.y -= RubberDelta(offset.y, view.height);
        }
    }
    SetContentPosition(*parts.content, position);
}

void ScrollView::OnEndDrag(PointerEventData& eventData)
{
    (void)eventData;
    // The speed is kept, as OnLateFrame glides on with it.
    dragging = false;
}

void ScrollView::OnDisabled()
{
    dragging = false;
    speed = {0.0f, 0.0f};
    // The next late frame then only records a new baseline, so a move made while disabled raises
    // no event and counts as no speed.
    hasPrevious = false;
}

void ScrollView::OnLateFrame()
{
    Parts parts;
    if (!LiveParts(parts))
    {
        // A gone content takes its glide with it.
        dragging = false;
        speed = {0.0f, 0.0f};
        hasPrevious = false;
        return;
    }
    RectTransform& area = *parts.content;
    const float deltaTime = Time::unscaledFrameTime();
    // Returns before the divisions by deltaTime. previousPosition stays too, so a move made in
    // such a frame is reported in a later one.
    if (deltaTime <= 0.0f)
    {
        return;
    }
    const Vector2 offset = Offset(parts, {0.0f, 0.0f});
    if (!dragging && (offset != Vector2(0.0f, 0.0f) || speed != Vector2(0.0f, 0.0f)))
    {
        Vector2 position = area.anchoredPosition();
        float* speeds[2] = {&speed.x, &speed.y};
        float* positions[2] = {&position.x, &position.y};
        const float offsets[2] = {offset.x, offset.y};
        for (int axis = 0; axis < 2; ++axis)
        {
            float& axisSpeed = *speeds[axis];
            float& axisPosition = *positions[axis];
            if (movementType == MovementType::Elastic && offsets[axis] != 0.0f)
            {
                axisPosition =
                    SmoothDamp(axisPosition, axisPosition + offsets[axis], axisSpeed, elasticity, deltaTime);
                if (std::abs(axisSpeed) < 1.0f)
                {
                    axisSpeed = 0.0f;
                }
            }
            else if (inertia)
            {
                // The power makes the decay independent of the frame rate: at a rate of 0.135, a
                // speed of 1000 falls to 135 after one second, however many frames that takes.
                axisSpeed *= std::pow(decelerationRate, deltaTime);
                if (std::abs(axisSpeed) < 1.0f)
                {
                    axisSpeed = 0.0f;
                }
                axisPosition += axisSpeed * deltaTime;
            }
            else
            {
                axisSpeed = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped)
        {
            const Vector2 current = area.anchoredPosition();
            // Tested before it is written, so a clamped content is not shown past the edge in
            // between.
            position = position + Offset(parts, position - current);
        }
        SetContentPosition(area, position);
    }
    const Vector2 now = area.anchoredPosition();
    if (dragging && inertia && hasPrevious)
    {
        const Vector2 fresh = (now - previousPosition) * (1.0f / deltaTime);
        // At a deltaTime of 0.02 the blend is 0.2: a move of 10 units is a fresh speed of 500 and
        // lifts a speed of 0 to 100. Holding the pointer still before release fades the speed the
        // same way.
        const float blend = std::min(1.0f, deltaTime * 10.0f);
        speed = speed + (fresh - speed) * blend;
    }
    // SetContentPosition holds a disabled axis in place but leaves its speed, which would keep the
    // glide running.
    if (!horizontal)
    {
        speed.x = 0.0f;
    }
    if (!vertical)
    {
        speed.y = 0.0f;
    }
    // Catches moves from any source, SetNormalizedPosition included. The first frame only sets the
    // baseline. `now` was read before the event, so a listener that moves the content causes
    // another event in a later frame.
    if (!hasPrevious || now != previousPosition)
    {
        if (hasPrevious)
        {
            onValueChanged.Invoke(normalizedPosition());
        }
        previousPosition = now;
        hasPrevious = true;
    }
}

void ScrollView::RemapReferences(const ReferenceMap& map)
{
    map.Remap(content);
    map.Remap(viewport);
}

} // namespace Platform
