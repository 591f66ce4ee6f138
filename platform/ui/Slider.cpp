/*
 * Holds one number inside a range and mirrors it in the anchors of two rectangles. Code, pointer
 * and range changes all end in Set, which clamps, stores, redraws and then notifies. The pointer
 * path first turns a position into a fraction of the width, then into a value.
 */
#include "platform/ui/Slider.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

void Slider::SetValue(float value)
{
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value)
{
    Set(value, false);
}

void Slider::Set(float value, bool notify)
{
    if (std::isnan(value))
    {
        Log::Warning("[Slider] " + gameObject().name() + ": a value that is not a number is refused");
        return;
    }
    // Remembers the range this value was fitted to; FollowRange compares against it to notice a
    // later change.
    applied = {minValue, maxValue, wholeNumbers};
    // std::clamp needs low <= high, and the two ends may be given in reverse.
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    float wanted = std::clamp(value, low, high);
    if (wholeNumbers)
    {
        wanted = std::round(wanted);
    }
    // Compared before current is overwritten. The listeners run last, so they see the new value
    // and the moved graphics.
    const bool changed = wanted != current;
    current = wanted;
    UpdateVisuals();
    if (changed && notify)
    {
        onValueChanged.Invoke(current);
    }
}

void Slider::FollowRange(bool notify)
{
    if (applied != Range{minValue, maxValue, wholeNumbers})
    {
        Set(current, notify);
    }
}

void Slider::OnEnabled()
{
    Selectable::OnEnabled();
    // A fresh slider, or one whose range changed while it was off.
    Set(current, false);
}

void Slider::OnFrame()
{
    Selectable::OnFrame();
    FollowRange(true);
    UpdateVisuals();
}

float Slider::normalizedValue() const
{
    if (maxValue == minValue)
    {
        return 0.0f;
    }
    // Works for a reversed range too: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
    return std::clamp((current - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction)
{
    SetValue(minValue + (maxValue - minValue) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::OnPointerDown(PointerEventData& eventData)
{
    Selectable::OnPointerDown(eventData);
    FollowPointer(eventData);
}

void Slider::OnDrag(PointerEventData& eventData)
{
    FollowPointer(eventData);
}

void Slider::FollowPointer(const PointerEventData& eventData)
{
    if (!IsInteractable())
    {
        return;
    }
    const auto* area = GetComponent<RectTransform>();
    if (area == nullptr)
    {
        return;
    }
    const Rect bounds = area->rect();
    // A rectangle without width has no fraction to give, and would divide by zero below.
    if (bounds.width <= 0.0f)
    {
        return;
    }
    const Vector2 local = area->WorldToLocal(eventData.position);
    // With xMin -100 and width 200, a local x of 50 gives 150 / 200 = 0.75.
    SetNormalizedValue((local.x - bounds.xMin()) / bounds.width);
}

void Slider::UpdateVisuals()
{
    const float fraction = normalizedValue();
    if (RectTransform* fill = fillRect.Get())
    {
        fill->SetAnchors({0.0f, fill->anchorMin.y}, {fraction, fill->anchorMax.y});
    }
    if (RectTransform* handle = handleRect.Get())
    {
        // Both x anchors get the same fraction, so the handle sits at a point while the fill spans
        // from 0.
        handle->SetAnchors({fraction, handle->anchorMin.y}, {fraction, handle->anchorMax.y});
    }
}

void Slider::RemapReferences(const ReferenceMap& map)
{
    Selectable::RemapReferences(map);
    map.Remap(fillRect);
    map.Remap(handleRect);
}

} // namespace Platform
