#pragma once
// The gameplay debug panel's six spawn switches. So far only their static
// events, which the core turns into its managers' ignoreSpawnChild flags.
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

class GameDebugMode : public Platform::Component
{
public:
    static inline Platform::Event<bool> OnCandyActiveChanged;
    static inline Platform::Event<bool> OnTrapActiveChanged;
    static inline Platform::Event<bool> OnCloudNearActiveChanged;
    static inline Platform::Event<bool> OnCloudFarActiveChanged;
    static inline Platform::Event<bool> OnRockNearActiveChanged;
    static inline Platform::Event<bool> OnRockFarActiveChanged;
};
