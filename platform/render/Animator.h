#pragma once
// Animator: drives an object's animation clips from named parameters.
//
// Triggers are set by name and stay set until a transition consumes them or
// ResetTrigger clears them; float and integer parameters hold their last
// value (0 before the first set); speed scales the playback. Until clips
// are attached, the animator only records what it was told: the triggers in
// the order they were fired, for the game and its tests to read.
#include "platform/scene/Component.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Platform
{

class Animator : public Component
{
public:
    float speed = 1.0f;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const { return pendingTriggers.contains(name); }
    // Every trigger fired, oldest first.
    const std::vector<std::string>& firedTriggers() const { return fired; }

    void SetFloat(const std::string& name, float value) { floats[name] = value; }
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value) { integers[name] = value; }
    int GetInteger(const std::string& name) const;

private:
    std::set<std::string> pendingTriggers;
    std::vector<std::string> fired;
    std::map<std::string, float> floats;
    std::map<std::string, int> integers;
};

} // namespace Platform
