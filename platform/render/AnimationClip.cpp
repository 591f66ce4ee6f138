/*
 * Looks up what an animation shows at a given moment, by linear scans over keys that must be in
 * ascending time order, and finds states by name. The pointers it returns aim into the vectors
 * searched, so they last only while those stay unchanged.
 */
#include "platform/render/AnimationClip.h"

#include <algorithm>

namespace Platform
{

bool AnimationClip::Sample(const std::vector<AnimationKey<Vector3>>& keys, float t, Vector3& value)
{
    if (keys.empty())
    {
        return false;
    }
    if (t <= keys.front().time)
    {
        value = keys.front().value;
        return true;
    }
    // A time equal to a key's falls through to the following pair, so past the first key the later
    // of two keys at one time wins. With keys at 1 and 3, t = 1.5 blends by 0.25.
    for (std::size_t i = 1; i < keys.size(); ++i)
    {
        const auto& a = keys[i - 1];
        const auto& b = keys[i];
        if (t < b.time)
        {
            const float span = b.time - a.time;
            value = span > 0.0f ? Vector3::Lerp(a.value, b.value, (t - a.time) / span) : b.value;
            return true;
        }
    }
    value = keys.back().value;
    return true;
}

const std::shared_ptr<const Sprite>*
AnimationClip::SampleSprite(const std::vector<AnimationKey<std::shared_ptr<const Sprite>>>& keys, float t)
{
    const std::shared_ptr<const Sprite>* result = nullptr;
    for (const auto& key : keys)
    {
        if (key.time > t)
        {
            break;
        }
        result = &key.value;
    }
    return result;
}

const AnimatorState* AnimatorController::Find(const std::string& stateName) const
{
    const auto found = std::find_if(states.begin(), states.end(),
                                    [&stateName](const AnimatorState& s) { return s.name == stateName; });
    return found != states.end() ? &*found : nullptr;
}

} // namespace Platform
