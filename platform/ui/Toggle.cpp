/*
 * Switches a check mark on and off and keeps grouped toggles exclusive. Each change goes through
 * Toggle::Set, which updates the flag and the mark, has the group switch the others off, and then
 * notifies. Toggle and group point at each other through handles, so SetGroup, Register,
 * Unregister and both destroy hooks have to keep the two sides in step.
 */
#include "platform/ui/Toggle.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"

#include <algorithm>

namespace Platform
{

// The group handle is copied but the group's member list is not touched; OnEnabled registers the
// copy later. The listeners stay with the original.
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
    // An unchanged value raises nothing and does not reach the group.
    if (value == on)
    {
        return;
    }
    on = value;
    ShowGraphic();
    // The others go off, and raise their events, before this toggle raises its own. Switching off
    // does not call the group, so the exchange ends there.
    if (ToggleGroup* joined = toggleGroup.Get(); on && joined != nullptr)
    {
        joined->NotifyToggleOn(*this, notify);
    }
    if (notify)
    {
        onValueChanged.Invoke(on);
    }
}

void Toggle::SetGroup(ToggleGroup* value)
{
    ToggleGroup* previous = toggleGroup.Get();
    // A null request goes on even when previous is null, since a handle to a destroyed group also
    // reads as null and is cleared below.
    if (previous == value && value != nullptr)
    {
        return;
    }
    if (previous != nullptr)
    {
        previous->Unregister(*this);
    }
    // Set before Register, which may run the other toggles' listeners; they already see the new
    // group.
    toggleGroup = value;
    if (value != nullptr)
    {
        value->Register(*this);
    }
}

void Toggle::OnPointerClick(PointerEventData& eventData)
{
    (void)eventData;
    if (!IsInteractable())
    {
        return;
    }
    // The rule sits in the click only: code may still switch the last toggle off with SetIsOn.
    if (const ToggleGroup* joined = toggleGroup.Get(); on && joined != nullptr && !joined->allowSwitchOff)
    {
        return;
    }
    SetIsOn(!on);
}

void Toggle::OnEnabled()
{
    Selectable::OnEnabled();
    ShowGraphic();
    // A copy joins its original's group here, when it comes alive.
    if (ToggleGroup* joined = toggleGroup.Get())
    {
        joined->Register(*this);
    }
}

void Toggle::OnDestroy()
{
    if (ToggleGroup* joined = toggleGroup.Get())
    {
        joined->Unregister(*this);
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
    if (Graphic* mark = graphic.Get())
    {
        // Hidden through alpha, so the mark's object stays active; an alpha set elsewhere is
        // overwritten.
        mark->color.a = on ? 1.0f : 0.0f;
    }
}

std::vector<Toggle*> ToggleGroup::toggles() const
{
    std::vector<Toggle*> result;
    for (const Handle<Toggle>& member : members)
    {
        if (Toggle* toggle = member.Get())
        {
            result.push_back(toggle);
        }
    }
    return result;
}

bool ToggleGroup::AnyTogglesOn() const
{
    return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const
{
    std::vector<Toggle*> result = toggles();
    std::erase_if(result, [](const Toggle* toggle) { return !toggle->isOn(); });
    return result;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback)
{
    const bool allowed = allowSwitchOff;
    // Listeners called during the loop read the flag as true; the former setting returns
    // afterwards.
    allowSwitchOff = true;
    // toggles() builds a separate list, so a listener that joins or leaves the group does not
    // disturb the loop.
    for (Toggle* toggle : toggles())
    {
        toggle->Set(false, sendCallback);
    }
    allowSwitchOff = allowed;
}

void ToggleGroup::Register(Toggle& toggle)
{
    // Members destroyed without a destroy hook (never alive) are dropped here.
    std::erase_if(members, [](const Handle<Toggle>& member) { return member.IsGone(); });
    // Register runs again at every enabling, so a member already listed is not added twice.
    if (std::find(members.begin(), members.end(), Handle<Toggle>(&toggle)) == members.end())
    {
        members.emplace_back(&toggle);
    }
    if (toggle.isOn())
    {
        NotifyToggleOn(toggle, true);
    }
}

void ToggleGroup::Unregister(Toggle& toggle)
{
    const Handle<Toggle> leaving(&toggle);
    std::erase_if(members,
                  [&leaving](const Handle<Toggle>& member) { return member.IsGone() || member == leaving; });
}

void ToggleGroup::NotifyToggleOn(Toggle& keep, bool notify)
{
    for (Toggle* toggle : toggles())
    {
        if (toggle != &keep)
        {
            toggle->Set(false, notify);
        }
    }
}

void ToggleGroup::OnDestroy()
{
    for (Toggle* toggle : toggles())
    {
        // A member whose handle now names another group keeps it.
        if (toggle->toggleGroup.Get() == this)
        {
            toggle->toggleGroup = nullptr;
        }
    }
    members.clear();
}

} // namespace Platform
