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
        speed = (result - target) / deltaTime;
    }
    return result;
}

} // namespace

RectTransform& ScrollView::viewRect() const
{
    if (viewport != nullptr)
    {
        return *viewport;
    }
    auto* own = GetComponent<RectTransform>();
    return own != nullptr ? *own : *gameObject().AddComponent<RectTransform>();
}

Rect ScrollView::ContentBounds(Vector2 shift) const
{
    const auto corners = content->GetWorldCorners();
    const RectTransform& view = viewRect();
    const Vector2 low = view.WorldToLocal({corners[0].x, corners[0].y});
    const Vector2 high = view.WorldToLocal({corners[2].x, corners[2].y});
    Rect bounds{std::min(low.x, high.x) + shift.x, std::min(low.y, high.y) + shift.y,
                std::abs(high.x - low.x), std::abs(high.y - low.y)};
    const Rect viewBounds = view.rect();
    // A content smaller than the view counts as the view's size about its pivot.
    if (bounds.width < viewBounds.width)
    {
        const float excess = viewBounds.width - bounds.width;
        bounds.x -= excess * content->pivot.x;
        bounds.width = viewBounds.width;
    }
    if (bounds.height < viewBounds.height)
    {
        const float excess = viewBounds.height - bounds.height;
        bounds.y -= excess * content->pivot.y;
        bounds.height = viewBounds.height;
    }
    return bounds;
}

Vector2 ScrollView::Offset(Vector2 shift) const
{
    Vector2 offset{0.0f, 0.0f};
    if (movementType == MovementType::Unrestricted || content == nullptr)
    {
        return offset;
    }
    const Rect bounds = ContentBounds(shift);
    const Rect view = viewRect().rect();
    if (horizontal)
    {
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

void ScrollView::SetContentPosition(Vector2 position)
{
    const Vector2 current = content->anchoredPosition();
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
        content->SetAnchoredPosition(position);
    }
}

Vector2 ScrollView::normalizedPosition() const
{
    if (content == nullptr)
    {
        return {0.0f, 0.0f};
    }
    const Rect bounds = ContentBounds({0.0f, 0.0f});
    const Rect view = viewRect().rect();
    const float freeX = bounds.width - view.width;
    const float freeY = bounds.height - view.height;
    return {
        freeX > 0.0f ? (view.xMin() - bounds.xMin()) / freeX : (view.xMin() > bounds.xMin() ? 1.0f : 0.0f),
        freeY > 0.0f ? (view.yMin() - bounds.yMin()) / freeY : (view.yMin() > bounds.yMin() ? 1.0f : 0.0f)};
}

void ScrollView::SetNormalizedPosition(Vector2 value)
{
    if (content == nullptr)
    {
        return;
    }
    const Rect bounds = ContentBounds({0.0f, 0.0f});
    const Rect view = viewRect().rect();
    const float wantedX = view.xMin() - value.x * (bounds.width - view.width);
    const float wantedY = view.yMin() - value.y * (bounds.height - view.height);
    const Vector2 position = content->anchoredPosition();
    SetContentPosition({position.x + wantedX - bounds.xMin(), position.y + wantedY - bounds.yMin()});
}

void ScrollView::OnInitializePotentialDrag(PointerEventData& eventData)
{
    (void)eventData;
    speed = {0.0f, 0.0f};
}

void ScrollView::OnBeginDrag(PointerEventData& eventData)
{
    if (!dragEnabled || content == nullptr || !isActiveAndEnabled())
    {
        return;
    }
    pointerStart = viewRect().WorldToLocal(eventData.position);
    contentStart = content->anchoredPosition();
    dragging = true;
}

void ScrollView::OnDrag(PointerEventData& eventData)
{
    if (!dragging || !dragEnabled || content == nullptr)
    {
        return;
    }
    const Vector2 pointer = viewRect().WorldToLocal(eventData.position);
    Vector2 position = contentStart + (pointer - pointerStart);
    const Vector2 current = content->anchoredPosition();
    const Vector2 offset = Offset(position - current);
    position = position + offset;
    if (movementType == MovementType::Elastic)
    {
        const Rect view = viewRect().rect();
        if (offset.x != 0.0f)
        {
            position.x -= RubberDelta(offset.x, view.width);
        }
        if (offset.y != 0.0f)
        {
            position.y -= RubberDelta(offset.y, view.height);
        }
    }
    SetContentPosition(position);
}

void ScrollView::OnEndDrag(PointerEventData& eventData)
{
    (void)eventData;
    dragging = false;
}

void ScrollView::OnDisabled()
{
    dragging = false;
    speed = {0.0f, 0.0f};
    hasPrevious = false;
}

void ScrollView::OnLateFrame()
{
    if (content == nullptr)
    {
        return;
    }
    const float deltaTime = Time::unscaledFrameTime();
    if (deltaTime <= 0.0f)
    {
        return;
    }
    const Vector2 offset = Offset({0.0f, 0.0f});
    if (!dragging && (offset != Vector2(0.0f, 0.0f) || speed != Vector2(0.0f, 0.0f)))
    {
        Vector2 position = content->anchoredPosition();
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
            const Vector2 current = content->anchoredPosition();
            position = position + Offset(position - current);
        }
        SetContentPosition(position);
    }
    const Vector2 now = content->anchoredPosition();
    if (dragging && inertia && hasPrevious)
    {
        const Vector2 fresh = (now - previousPosition) * (1.0f / deltaTime);
        const float blend = std::min(1.0f, deltaTime * 10.0f);
        speed = speed + (fresh - speed) * blend;
    }
    if (!horizontal)
    {
        speed.x = 0.0f;
    }
    if (!vertical)
    {
        speed.y = 0.0f;
    }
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
