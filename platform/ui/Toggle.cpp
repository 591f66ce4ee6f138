#include "platform/ui/Toggle.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"

#include <algorithm>

namespace Platform
{

Toggle::Toggle(const Toggle& other)
    : Selectable(other), PointerClickHandler(other), graphic(other.graphic),
      onValueChanged(other.onValueChanged), on(other.on), toggleGroup(other.toggleGroup)
{
}

void Toggle::SetIsOn(bool value)
{
    Set(value, true);
}

void Toggle::SetIsOnWithoutNotify(bool value)
{
    Set(value, false);
}

void Toggle::Set(bool value, bool notify)
{
    if (value == on)
    {
        return;
    }
    on = value;
    ShowGraphic();
    if (on && toggleGroup != nullptr)
    {
        toggleGroup->NotifyToggleOn(*this, notify);
    }
    if (notify)
    {
        onValueChanged.Invoke(on);
    }
}

void Toggle::SetGroup(ToggleGroup* value)
{
    if (toggleGroup == value)
    {
        return;
    }
    if (toggleGroup != nullptr)
    {
        toggleGroup->Unregister(*this);
    }
    toggleGroup = value;
    if (toggleGroup != nullptr)
    {
        toggleGroup->Register(*this);
        if (on)
        {
            toggleGroup->NotifyToggleOn(*this, true);
        }
    }
}

void Toggle::OnPointerClick(PointerEventData& eventData)
{
    (void)eventData;
    if (!IsInteractable())
    {
        return;
    }
    if (on && toggleGroup != nullptr && !toggleGroup->allowSwitchOff)
    {
        return;
    }
    SetIsOn(!on);
}

void Toggle::OnEnabled()
{
    Selectable::OnEnabled();
    if (toggleGroup != nullptr)
    {
        toggleGroup->Register(*this);
    }
    ShowGraphic();
}

void Toggle::OnDestroy()
{
    if (toggleGroup != nullptr)
    {
        toggleGroup->Unregister(*this);
    }
}

void Toggle::RemapReferences(const ReferenceMap& map)
{
    Selectable::RemapReferences(map);
    map.Remap(graphic);
    map.Remap(toggleGroup);
}

void Toggle::ShowGraphic()
{
    if (graphic != nullptr)
    {
        graphic->color.a = on ? 1.0f : 0.0f;
    }
}

bool ToggleGroup::AnyTogglesOn() const
{
    return std::any_of(members.begin(), members.end(), [](const Toggle* toggle) { return toggle->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const
{
    std::vector<Toggle*> result;
    std::copy_if(members.begin(), members.end(), std::back_inserter(result),
                 [](const Toggle* toggle) { return toggle->isOn(); });
    return result;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback)
{
    const bool allowed = allowSwitchOff;
    allowSwitchOff = true;
    for (Toggle* toggle : std::vector<Toggle*>(members))
    {
        toggle->Set(false, sendCallback);
    }
    allowSwitchOff = allowed;
}

void ToggleGroup::Register(Toggle& toggle)
{
    if (std::find(members.begin(), members.end(), &toggle) == members.end())
    {
        members.push_back(&toggle);
    }
}

void ToggleGroup::Unregister(Toggle& toggle)
{
    std::erase(members, &toggle);
}

void ToggleGroup::NotifyToggleOn(Toggle& keep, bool notify)
{
    for (Toggle* toggle : std::vector<Toggle*>(members))
    {
        if (toggle != &keep)
        {
            toggle->Set(false, notify);
        }
    }
}

void ToggleGroup::OnDestroy()
{
    for (Toggle* toggle : members)
    {
        toggle->toggleGroup = nullptr;
    }
    members.clear();
}

} // namespace Platform
