#pragma once
// Selectable: the base of the controls the pointer works (Button, Toggle,
// Slider). Button: a click target.
//
// A control acts only while it is active and enabled (a switched-off
// component is passed over by the pointer, EventSystem.h); it is
// interactable while, besides, its own `interactable` is set and no
// CanvasGroup above it has interactable off. A control that is not
// interactable ignores the pointer (no press, no click, no drag). While
// pressed, its targetGraphic's tint is pressedColor (normalColor otherwise,
// disabledColor when not interactable), so the colour the game sets stays
// its own.
//
// The parts a control drives (here targetGraphic) are held as handles: a
// part destroyed under the control is skipped, never read.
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
    // The graphic the tint goes on; the object's own graphic when unset
    // (a target that is gone gets no tint, nor does the own graphic).
    Handle<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1.0f);
    Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);

    bool IsInteractable() const;
    bool isPressed() const { return pressed; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;
    void RemapReferences(const ReferenceMap& map) override;

private:
    void ApplyTint();
    // The graphic the tint goes on, or nullptr.
    Graphic* TintedGraphic() const;

    bool pressed = false;
};

class Button : public Selectable, public PointerClickHandler
{
public:
    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    // A click as the pointer makes it, for code and tests: runs onClick when
    // interactable (and so only while the button is active and enabled).
    void Press();
};

} // namespace Platform
