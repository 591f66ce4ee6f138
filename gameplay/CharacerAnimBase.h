#pragma once
// A sample of chaining timed animator states (no caller in the game).
//
// Do(state, animationSpeed, durationTime, actionOnDone, ifIsPlayingDoComplete):
// 1. kills the tweens identified by the object's name (completing them
//    first when ifIsPlayingDoComplete);
// 2. sets the state's trigger, the animator speed to 1 / animationSpeed and
//    stores the state;
// 3. a durationTime of 0 means animationSpeed; -1 means no end: stop here;
// 4. otherwise, after durationTime seconds of unscaled time (a delayed call
//    identified by the object's name), runs actionOnDone when given and logs
//    "DoAnimation: " + the object's name.
#include "platform/render/Animator.h"
#include "platform/scene/Component.h"

#include <functional>
#include <string_view>

class CharacerAnimBase : public Platform::Component
{
public:
    // The member names are the animator's trigger names.
    enum class CharacterState
    {
        Idle = 0,
        Run = 1,
        Jump = 2,
    };
    static std::string_view Name(CharacterState state);

    Platform::Animator* animator = nullptr;
    CharacterState state = CharacterState::Idle;

    void Do(CharacterState next, float animationSpeed, float durationTime, std::function<void()> actionOnDone,
            bool ifIsPlayingDoComplete);
    // Run at speed 1 for 3 s, Run at 0.25 for 3 s, Jump at 0.5 for 0.5 s,
    // then Idle at 0.5 with no end.
    void SampleAnimation();

protected:
    void RemapReferences(const Platform::ReferenceMap& map) override;
};
