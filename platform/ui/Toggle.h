#pragma once
// Toggle: an on/off switch; ToggleGroup: toggles of which at most one is on.
//
// A click flips the toggle (when interactable). Setting isOn to a new value
// raises onValueChanged with it; SetIsOnWithoutNotify changes it silently.
// `graphic` (the check mark) is shown exactly while the toggle is on.
// In a group, a toggle switched on switches the group's other toggles off
// (each raising its own change); a group that does not allow switching off
// keeps its last toggle on when it is clicked.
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
    Graphic* graphic = nullptr;
    UIEvent<bool> onValueChanged;

    Toggle() = default;
    Toggle(const Toggle& other);
    Toggle& operator=(const Toggle&) = delete;

    bool isOn() const { return on; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    ToggleGroup* group() const { return toggleGroup; }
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
    ToggleGroup* toggleGroup = nullptr;
};

class ToggleGroup : public Component
{
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);
    const std::vector<Toggle*>& toggles() const { return members; }

    ToggleGroup() = default;
    // A copy starts with no members: they join as they are copied.
    ToggleGroup(const ToggleGroup& other) : Component(other), allowSwitchOff(other.allowSwitchOff) {}
    ToggleGroup& operator=(const ToggleGroup&) = delete;

protected:
    void OnDestroy() override;

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    // Switches every member but `keep` off.
    void NotifyToggleOn(Toggle& keep, bool notify);

    std::vector<Toggle*> members;
};

} // namespace Platform
