#pragma once
// The critically damped smoothing step that followers use to trail a goal.
//
// One step moves current towards goal over the frame time dt with the smooth
// time smoothTime (taken as at least 0.0001 s), carrying the follower's
// velocity between calls in velocity. It never overshoots: a step that would
// carry current past goal lands on goal and stops (velocity 0).
namespace Platform
{

inline float SmoothDamp(float current, float goal, float& velocity, float smoothTime, float dt)
{
    const float time = smoothTime < 0.0001f ? 0.0001f : smoothTime;
    const float omega = 2.0f / time;
    const float k = omega * dt;
    const float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
    const float offset = current - goal;
    const float pull = (velocity + omega * offset) * dt;
    velocity = (velocity - omega * pull) * e;
    float result = goal + (offset + pull) * e;
    if ((goal - current > 0.0f) == (result > goal))
    {
        result = goal;
        velocity = 0.0f;
    }
    return result;
}

} // namespace Platform
