/*
 * Evaluates a gradient by running one shared blend twice, over the colour keys and over the alpha
 * keys, and joining the results. The blend sorts its own copy of the keys on each call, so the
 * public key vectors may stand in any order.
 */
#include "platform/math/Gradient.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

namespace
{

// The value of keys (time, value) at t, linear between neighbours.
template <typename Key, typename Value>
Value Blend(std::vector<Key> keys, float t, Value fallback, Value Key::*value)
{
    if (keys.empty())
    {
        return fallback;
    }
    // Stable, so keys sharing a time keep their order in the vector.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    if (t <= keys.front().time)
    {
        return keys.front().*value;
    }
    for (std::size_t i = 1; i < keys.size(); ++i)
    {
        const Key& before = keys[i - 1];
        const Key& after = keys[i];
        if (t < after.time)
        {
            // after.time > t > before.time here, so the span is not 0.
            const float f = (t - before.time) / (after.time - before.time);
            return before.*value + (after.*value - before.*value) * f;
        }
    }
    return keys.back().*value;
}

} // namespace

Color Gradient::Evaluate(float t) const
{
    // NaN and both infinities become 0, so positive infinity reads the start of the gradient, not
    // its end.
    const float at = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
    const Color rgb = Blend(colorKeys, at, Color::White(), &GradientColorKey::color);
    const float alpha = Blend(alphaKeys, at, 1.0f, &GradientAlphaKey::alpha);
    return Color(rgb.r, rgb.g, rgb.b, alpha);
}

} // namespace Platform
