#pragma once
// Toggle: an on/off switch; ToggleGroup: toggles of which at most one is on.
//
// A click flips the toggle (when interactable). Setting isOn to a new value
// raises onValueChanged with it; SetIsOnWithoutNotify changes it silently.
// `graphic` (the check mark) is shown exactly while the toggle is on.
// In a group, a toggle switched on switches the group's other toggles off
// (each raising its own change); a group that does not allow switching off
// keeps its last toggle on when it is clicked. A toggle that joins a group
// while on (SetGroup, or a copy coming alive in its original's group) is
// the one that stays on, so a group keeps at most one on however its
// members arrive.
//
// The check mark, the group and the group's members are held as handles: a
// gone one is skipped.
#include "platform/scene/Component.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

#include <vector>

namespace Platform
{

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler
{
public:
    Handle<Graphic> graphic;
    UIEvent<bool> onValueChanged;

    Toggle() = default;
    Toggle(const Toggle& other);
    Toggle& operator=(const Toggle&) = delete;

    bool isOn() const { return on; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    ToggleGroup* group() const { return toggleGroup.Get(); }
    // Joins a group (nullptr: leaves it).
    void SetGroup(ToggleGroup* value);

    void OnPointerClick(PointerEventData& eventData) override;

protected:
    void OnEnabled() override;
    void OnDestroy() override;
    void RemapReferences(const ReferenceMap& map) override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void ShowGraphic();

    bool on = true;
    Handle<ToggleGroup> toggleGroup;
};

class ToggleGroup : public Component
{
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // The members that are still there, in the order they joined.
    std::vector<Toggle*> toggles() const;

    ToggleGroup() = default;
    // A copy starts with no members: they join as they are copied.
    ToggleGroup(const ToggleGroup& other) : Component(other), allowSwitchOff(other.allowSwitchOff) {}
    ToggleGroup& operator=(const ToggleGroup&) = delete;

protected:
    void OnDestroy() override;

private:
    friend class Toggle;
    // Adds a toggle once; one that joins while on switches the others off.
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    // Switches every member but `keep` off.
    void NotifyToggleOn(Toggle& keep, bool notify);

    std::vector<Handle<Toggle>> members;
};

} // namespace Platform
