#include "platform/ui/Selectable.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"

namespace Platform
{

bool Selectable::IsInteractable() const
{
    return interactable && CanvasGroup::InteractableAt(gameObject());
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
    pressed = false;
    ApplyTint();
}

void Selectable::OnEnabled()
{
    pressed = false;
    ApplyTint();
}

void Selectable::OnFrame()
{
    ApplyTint();
}

void Selectable::RemapReferences(const ReferenceMap& map)
{
    map.Remap(targetGraphic);
}

void Selectable::ApplyTint()
{
    Graphic* graphic = targetGraphic != nullptr ? targetGraphic : GetComponent<Graphic>();
    if (graphic == nullptr)
    {
        return;
    }
    graphic->tint = !IsInteractable() ? disabledColor : pressed ? pressedColor : normalColor;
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
