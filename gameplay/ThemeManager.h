#pragma once
// The theme swap of the scenery. So far only its event, raised after a swap
// so that the core collects its managers again.
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

class ThemeManager : public Platform::Component
{
public:
    static inline Platform::Event<> OnThemeManagerChanged;
};
