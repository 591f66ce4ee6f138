#pragma once
// Drives the game states from buttons of a test scene.
#include "platform/scene/Component.h"

class GameUITest : public Platform::Component
{
public:
    void Init();
    void Play();
    void Pause();

protected:
    // One second after the first frame, on unscaled time, writes Idle.
    void OnStart() override;
};
