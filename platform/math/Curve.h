#pragma once
// Curve: a key-framed curve set in the scene and evaluated at a point of
// [0, 1] (the difficulty curves, easing curves of animations).
//
// Keys are (time, value) points kept in time order; between two keys the
// value is the straight line between them. The point is clamped to [0, 1]
// first; before the first key the curve holds the first key's value, after
// the last key the last key's value. A curve without keys is 0 everywhere.
// Where two keys share a time, the later-added one holds from that time on.
#include <vector>

namespace Platform
{

struct Keyframe
{
    float time = 0.0f;
    float value = 0.0f;
};

class Curve
{
public:
    Curve() = default;
    explicit Curve(const std::vector<Keyframe>& keys);

    // From startValue at 0 straight to endValue at 1.
    static Curve Linear(float startValue, float endValue);

    void AddKey(float time, float value);
    const std::vector<Keyframe>& keys() const { return keyframes; }

    float Evaluate(float point) const;

private:
    std::vector<Keyframe> keyframes;
};

} // namespace Platform
