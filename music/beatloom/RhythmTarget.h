#pragma once
// RhythmTarget: a receiver of the time intervals a RhythmPlayer plays.
//
// A target listens to the player named in `player` while it is active and
// enabled: it registers in OnEnabled and leaves in OnDisabled, so a player
// named later takes effect at the next enabling. Each frame
// in which the player's time moves on, Process gets the player's data and
// the interval [start, end) in seconds of the clip; after a jump back, a
// new song or a stop the player calls Reset instead, and the next interval
// starts from the new time.
#include "music/beatloom/RhythmData.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace BeatLoom
{

class RhythmPlayer;

class RhythmTarget : public Platform::Component
{
public:
    Platform::Handle<RhythmPlayer> player;

    virtual void Process(const RhythmData& data, float start, float end) = 0;
    virtual void Reset() {}

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void RemapReferences(const Platform::ReferenceMap& map) override;

private:
    // The player this target registered with, so it leaves the same one.
    Platform::Handle<RhythmPlayer> registeredWith;
};

} // namespace BeatLoom
