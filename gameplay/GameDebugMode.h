#pragma once
// GameDebugMode: the gameplay debug panel's six spawn switches (candies,
// traps and the four scenery layers), each starting on.
//
// Each handler is bound to one panel button and takes the button's label: it
// inverts its switch, labels the button with the action its next press will
// perform ("Enable ..." once the switch is off, "Disable ..." once it is on)
// and raises its static event with the new value. The core turns the events
// into the ignoreSpawnChild flags of its managers: pieces already spawned
// stay, only new spawns are skipped.
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace Platform
{
class Text;
}

class GameDebugMode : public Platform::Component
{
public:
    bool candyActive = true;
    bool trapActive = true;
    bool cloudNearActive = true;
    bool cloudFarActive = true;
    bool rockNearActive = true;
    bool rockFarActive = true;

    static inline Platform::Event<bool> OnCandyActiveChanged;
    static inline Platform::Event<bool> OnTrapActiveChanged;
    static inline Platform::Event<bool> OnCloudNearActiveChanged;
    static inline Platform::Event<bool> OnCloudFarActiveChanged;
    static inline Platform::Event<bool> OnRockNearActiveChanged;
    static inline Platform::Event<bool> OnRockFarActiveChanged;

    // The label may be null (a button without a text).
    void HandleCandyManager(Platform::Text* label);
    void HandleTrapManager(Platform::Text* label);
    void HandleCloudNear(Platform::Text* label);
    void HandleCloudFar(Platform::Text* label);
    void HandleRockNear(Platform::Text* label);
    void HandleRockFar(Platform::Text* label);
};
