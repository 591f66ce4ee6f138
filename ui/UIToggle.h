#pragma once
// UIToggle: a settings switch (on or off) that reports each change. Only
// its state and change event exist so far; the wrapped widget, its label and
// keeping the state in the preferences come with the settings screen.
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

class UIToggle : public Platform::Component
{
public:
    // The toggle created last in the scene.
    static inline UIToggle* instance = nullptr;

    bool isOn() const { return on; }
    // Raises onValueChanged when the state changes.
    void SetIsOn(bool value);

    Platform::Event<bool> onValueChanged;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    bool on = true;
};
