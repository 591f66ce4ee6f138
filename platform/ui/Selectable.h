#pragma once
// Selectable: the base of the controls the pointer works (Button, Toggle,
// Slider). Button: a click target.
//
// A control is interactable while its own `interactable` is set and no
// CanvasGroup above it has interactable off; a control that is not ignores
// the pointer (no press, no click, no drag). While pressed, its
// targetGraphic's tint is pressedColor (normalColor otherwise,
// disabledColor when not interactable), so the colour the game sets stays
// its own.
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIEvent.h"

namespace Platform
{

class Graphic;

class Selectable : public Component, public PointerDownHandler, public PointerUpHandler
{
public:
    bool interactable = true;
    // The graphic the tint goes on; the object's own graphic when unset.
    Graphic* targetGraphic = nullptr;
    Color normalColor = Color::White();
    Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1.0f);
    Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);

    bool IsInteractable() const;
    bool isPressed() const { return pressed; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

protected:
    void OnEnabled() override;
    void OnFrame() override;
    void RemapReferences(const ReferenceMap& map) override;

private:
    void ApplyTint();

    bool pressed = false;
};

class Button : public Selectable, public PointerClickHandler
{
public:
    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    // A click as the pointer makes it, for code and tests: runs onClick when
    // interactable.
    void Press();
};

} // namespace Platform
