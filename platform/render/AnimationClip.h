#pragma once
// Animation clips and the state graph an Animator plays them by.
//
// A clip is a length in seconds and tracks of keys over that time. Each
// track names one object by its path below the animator's object ("" the
// object itself, "Body/Mouth" a grandchild by child names) and carries keys
// for its local position, its local scale and the sprite of its
// SpriteRenderer. Positions and scales are interpolated linearly between
// keys and held before the first and after the last; a sprite key holds
// until the next one. A property without keys is left alone.
//
// An AnimatorController lists states (each playing one clip, possibly none)
// and the transitions between them:
// - a transition moves to its state when its trigger is set and it leaves
//   from the current state (or from any state, when `from` is empty); the
//   first matching transition in list order wins and consumes the trigger;
// - a state whose clip does not loop moves to its `next` state when the
//   clip's end is reached; without one it stays on its last pose.
// A state's playback rate is the animator's speed times the state's speed,
// times the animator's float parameter speedParameter when one is named.
#include "platform/image/Sprite.h"
#include "platform/math/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform
{

template <typename T> struct AnimationKey
{
    float time = 0.0f;
    T value{};
};

struct AnimationTrack
{
    // Child names from the animator's object, separated by "/".
    std::string path;
    std::vector<AnimationKey<Vector3>> localPosition;
    std::vector<AnimationKey<Vector3>> localScale;
    std::vector<AnimationKey<std::shared_ptr<const Sprite>>> sprite;
};

class AnimationClip
{
public:
    std::string name;
    float length = 1.0f;
    bool loop = true;
    std::vector<AnimationTrack> tracks;

    // The position and scale of a track at time t (see above); false when
    // the track has no keys of that kind.
    static bool Sample(const std::vector<AnimationKey<Vector3>>& keys, float t, Vector3& value);
    // The sprite key in force at t; nullptr before the first key or without keys.
    static const std::shared_ptr<const Sprite>*
    SampleSprite(const std::vector<AnimationKey<std::shared_ptr<const Sprite>>>& keys, float t);
};

struct AnimatorState
{
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.0f;
    // A float parameter that scales the rate; empty: none.
    std::string speedParameter;
    // Where a clip that does not loop goes at its end; empty: nowhere.
    std::string next;
};

struct AnimatorTransition
{
    // Empty: from any state.
    std::string from;
    std::string trigger;
    std::string to;
};

class AnimatorController
{
public:
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    // The state played first; empty: the first of the list.
    std::string defaultState;

    // The state of that name, or nullptr.
    const AnimatorState* Find(const std::string& stateName) const;
};

} // namespace Platform
