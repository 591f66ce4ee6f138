#pragma once
// Slider: a value between minValue and maxValue, set by code or by the
// pointer along the slider's rectangle (left to right).
//
// Setting the value clamps it (and rounds it with wholeNumbers); when the
// result differs from the value held, it is taken and onValueChanged is
// raised with it. SetValueWithoutNotify takes it silently. fillRect
// stretches from the left to the value and handleRect sits on it (their
// anchors follow the normalised value).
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
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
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
    void RemapReferences(const ReferenceMap& map) override;

private:
    void Set(float value, bool notify);
    void FollowPointer(const PointerEventData& eventData);
    void UpdateVisuals();

    float current = 0.0f;
};

} // namespace Platform
