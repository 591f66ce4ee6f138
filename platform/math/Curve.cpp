/*
 * Keeps a list of keys sorted by time and reads values off it with a binary search. The
 * constructor and Linear both insert through AddKey, so input keys may come in any order, and
 * Evaluate relies on that order.
 */
#include "platform/math/Curve.h"

#include <algorithm>

namespace Platform
{

Curve::Curve(const std::vector<Keyframe>& keys)
{
    for (const Keyframe& key : keys)
    {
        AddKey(key.time, key.value);
    }
}

Curve Curve::Linear(float startValue, float endValue)
{
    return Curve({{0.0f, startValue}, {1.0f, endValue}});
}

void Curve::AddKey(float time, float value)
{
    // upper_bound lands behind keys of equal time, so a later-added key follows the earlier ones.
    const auto at = std::upper_bound(keyframes.begin(), keyframes.end(), time,
                                     [](float t, const Keyframe& key) { return t < key.time; });
    keyframes.insert(at, Keyframe{time, value});
}

float Curve::Evaluate(float point) const
{
    if (keyframes.empty())
    {
        return 0.0f;
    }
    const float t = std::clamp(point, 0.0f, 1.0f);
    // The first key after t; t lies between it and the one before.
    const auto after = std::upper_bound(keyframes.begin(), keyframes.end(), t,
                                        [](float value, const Keyframe& key) { return value < key.time; });
    if (after == keyframes.begin())
    {
        return keyframes.front().value;
    }
    if (after == keyframes.end())
    {
        return keyframes.back().value;
    }
    const Keyframe& from = *(after - 1);
    const Keyframe& to = *after;
    // Not zero, since from.time <= t < to.time. Keys (0, 2) and (1, 4) at 0.25 give 2 + 2 * 0.25 =
    // 2.5.
    const float span = to.time - from.time;
    return from.value + (to.value - from.value) * ((t - from.time) / span);
}

} // namespace Platform
