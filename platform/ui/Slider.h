#pragma once
// Slider: a value between minValue and maxValue, set by code or by the
// pointer along the slider's rectangle (left to right).
//
// Setting the value clamps it (and rounds it with wholeNumbers); when the
// result differs from the value held, it is taken and onValueChanged is
// raised with it. SetValueWithoutNotify takes it silently. NaN is refused
// (a warning, nothing changes). fillRect stretches from the left to the
// value and handleRect sits on it (their anchors follow the normalised
// value), placed again on every set (an equal value included), when the
// slider comes alive and every frame.
//
// The range (minValue, maxValue, wholeNumbers) is read again every frame
// and when the slider is switched on: a changed range clamps the value
// into it (raising onValueChanged when that changes the value; silently
// when switched on) and moves the fill. fillRect and handleRect are handles:
// a gone one is skipped.
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace Platform
{

class RectTransform;

class Slider : public Selectable, public DragHandler
{
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    UIEvent<float> onValueChanged;

    float value() const { return current; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The value as a fraction of the range (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float fraction);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

protected:
    void OnEnabled() override;
    void OnFrame() override;
    void RemapReferences(const ReferenceMap& map) override;

private:
    struct Range
    {
        float minValue = 0.0f;
        float maxValue = 1.0f;
        bool wholeNumbers = false;
        bool operator==(const Range&) const = default;
    };

    void Set(float value, bool notify);
    // Clamps the value into a range that changed since the last set.
    void FollowRange(bool notify);
    void FollowPointer(const PointerEventData& eventData);
    void UpdateVisuals();

    float current = 0.0f;
    Range applied;
};

} // namespace Platform
