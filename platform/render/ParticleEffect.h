#pragma once
// ParticleEffect: an emitter of particles at its object's place. Play starts
// (or restarts) the emission, Stop ends it; isPlaying tells which.
#include "platform/scene/Component.h"

namespace Platform
{

class ParticleEffect : public Component
{
public:
    void Play() { playing = true; }
    void Stop() { playing = false; }
    bool isPlaying() const { return playing; }

private:
    bool playing = false;
};

} // namespace Platform
