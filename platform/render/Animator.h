#pragma once
// Animator: drives an object's animation clips from named parameters.
//
// Triggers are set by name and stay set until a transition consumes them or
// ResetTrigger clears them; float and integer parameters hold their last
// value (0 before the first set); speed scales the playback. Every trigger
// fired is also recorded in order, for the game and its tests to read.
//
// With a controller (AnimationClip.h) the animator plays its states: once
// per frame, in the late-frame phase, it takes the first transition that a
// set trigger allows (consuming that trigger), advances the state's time by
// the scaled frame time times its rate, moves on at the end of a clip that
// does not loop, and poses the tracked objects below it from the clip at
// that time. A looping clip wraps its time. Without a controller it only
// records what it was told.
#include "platform/render/AnimationClip.h"
#include "platform/scene/Component.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Platform
{

class Animator : public Component
{
public:
    float speed = 1.0f;
    // The states and clips it plays; shared by copies of the object.
    std::shared_ptr<const AnimatorController> controller;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const { return pendingTriggers.contains(name); }
    // Every trigger fired, oldest first.
    const std::vector<std::string>& firedTriggers() const { return fired; }

    void SetFloat(const std::string& name, float value) { floats[name] = value; }
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value) { integers[name] = value; }
    int GetInteger(const std::string& name) const;

    // The state playing (the controller's default before the first frame),
    // and the seconds of its clip played so far.
    const std::string& stateName() const;
    float stateTime() const { return time; }
    // Switches to a state at once and poses it at time 0; an unknown name
    // is ignored.
    void Play(const std::string& stateName);
    // One evaluation step of dt seconds (what each late frame runs).
    void Evaluate(float dt);

protected:
    void OnLateFrame() override;

private:
    const AnimatorState* CurrentState() const;
    void Enter(const AnimatorState& state);
    void Pose(const AnimatorState& state);

    std::set<std::string> pendingTriggers;
    std::vector<std::string> fired;
    std::map<std::string, float> floats;
    std::map<std::string, int> integers;
    std::string current;
    float time = 0.0f;
};

} // namespace Platform
