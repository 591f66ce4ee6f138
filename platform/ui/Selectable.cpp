/*
 * Keeps a pressed flag and turns it, with the interactable state, into the tint of one graphic.
 * Pointer handlers and enable hooks change the flag, then ApplyTint works the colour out afresh.
 * Button puts its click behind the same interactable test.
 */
#include "platform/ui/Selectable.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"

namespace Platform
{

bool Selectable::IsInteractable() const
{
    return isActiveAndEnabled() && interactable && CanvasGroup::InteractableAt(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& eventData)
{
    (void)eventData;
    if (!IsInteractable())
    {
        return;
    }
    pressed = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData& eventData)
{
    (void)eventData;
    // Taken even when not interactable, so a control blocked mid-press does not stay pressed.
    pressed = false;
    ApplyTint();
}

void Selectable::OnEnabled()
{
    pressed = false;
    ApplyTint();
}

void Selectable::OnDisabled()
{
    // A switched-off control lets go of its press and its tint.
    pressed = false;
    if (Graphic* graphic = TintedGraphic())
    {
        graphic->tint = normalColor;
    }
}

void Selectable::OnFrame()
{
    // Polled, because the flags, colours and groups it depends on can change without a call here.
    ApplyTint();
}

void Selectable::RemapReferences(const ReferenceMap& map)
{
    map.Remap(targetGraphic);
}

Graphic* Selectable::TintedGraphic() const
{
    // An empty handle was never set; a set one that is gone stays gone.
    if (targetGraphic == nullptr)
    {
        return GetComponent<Graphic>();
    }
    return targetGraphic.Get();
}

void Selectable::ApplyTint()
{
    if (Graphic* graphic = TintedGraphic())
    {
        // Disabled wins over pressed.
        graphic->tint = !IsInteractable() ? disabledColor : pressed ? pressedColor : normalColor;
    }
}

void Button::OnPointerClick(PointerEventData& eventData)
{
    (void)eventData;
    Press();
}

void Button::Press()
{
    if (IsInteractable())
    {
        onClick.Invoke();
    }
}

} // namespace Platform
