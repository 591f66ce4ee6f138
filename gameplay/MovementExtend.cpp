/*
 * Solves jumps for gravity and initial velocity from their height, landing and duration, and
 * evaluates Bezier curves. Both jump solvers produce values meant for the position formula in
 * GetPositionAtTime, so the three must agree on it. Both curve overloads share Weight, which
 * builds on nCi and factorial.
 */
#include "gameplay/MovementExtend.h"

#include <cmath>

using Platform::Vector3;

Vector3 JumpDataExtend::GetPositionAtTime(const JumpData3D& jd, float t)
{
    return jd.initialVelocity * t + jd.gravity * (t * t / 2.0f);
}

JumpData MovementExtend::CalculateJumpData(float h, float p, float t)
{
    if (t <= 0.0f)
    {
        return {};
    }
    if (h == 0.0f)
    {
        return {0.0f, p / t};
    }
    // For positive h, p must not exceed h, or the root is of a negative number. With h 4, p 0 and
    // t 2, tUp is 1, gravity -8 and velocity 8, which is back at 0 after 2 seconds.
    const float tUp = t / (1.0f + std::sqrt((h - p) / h));
    const float gravity = -2.0f * h / (tUp * tUp);
    return {gravity, std::sqrt(-2.0f * h * gravity)};
}

namespace
{

// One horizontal axis of a 3D jump: h the height component, d the distance.
JumpData SideAxis(float h, float d, float t)
{
    // The caller has already ruled out t <= 0, so dividing by t is fine here.
    if (h == 0.0f)
    {
        return {0.0f, d / t};
    }
    // The absolute value keeps the root real when d lies beyond h. With h 4, d 3 and t 3, tUp is
    // 2, gravity -2 and velocity 4, giving 12 - 9 = 3 at the end.
    const float tUp = t / (1.0f + std::sqrt(std::fabs((d - h) / h)));
    const float gravity = -2.0f * h / (tUp * tUp);
    const float sign = h > 0.0f ? 1.0f : -1.0f;
    return {gravity, sign * std::sqrt(std::fabs(2.0f * h * gravity))};
}

} // namespace

JumpData3D MovementExtend::CalculateJumpData(Vector3 start, Vector3 end, Vector3 height, float t)
{
    // A jump of no duration is already over: nothing to move.
    if (t <= 0.0f)
    {
        return {};
    }
    const Vector3 d = end - start;
    const float gravityY = -2.0f * (start.y + height.y) / (t * t);
    // Solves d.y = v t + g t^2 / 2 for v. From y 1 to y 0 with height 3 and t 2, gravity is -2 and
    // velocity 1.5: 3 - 4 = -1.
    const float velocityY = (d.y - gravityY * t * t / 2.0f) / t;
    const JumpData x = SideAxis(height.x, d.x, t);
    const JumpData z = SideAxis(height.z, d.z, t);
    return {{x.gravity, gravityY, z.gravity}, {x.initialVelocity, velocityY, z.initialVelocity}};
}

double MovementExtend::factorial(int n)
{
    // A double, because 13! already exceeds a 32-bit int.
    double result = 1.0;
    for (int i = 2; i <= n; ++i)
    {
        result *= i;
    }
    return result;
}

double MovementExtend::nCi(int n, int i)
{
    return factorial(n) / (factorial(i) * factorial(n - i));
}

namespace
{

// The Bernstein weight of point i among n points at t.
float Weight(std::size_t n, std::size_t i, float t)
{
    const int degree = static_cast<int>(n) - 1;
    const int k = static_cast<int>(i);
    // For three points at t 0.5 the weights are 0.25, 0.5 and 0.25. At t 0 or 1, pow(0, 0) is 1,
    // so the curve meets its end points.
    return static_cast<float>(MovementExtend::nCi(degree, k)) *
           std::pow(1.0f - t, static_cast<float>(degree - k)) * std::pow(t, static_cast<float>(k));
}

} // namespace

float MovementExtend::CalculateBezier(float t, std::span<const float> points)
{
    if (points.size() < 2)
    {
        return points.empty() ? 0.0f : points.front();
    }
    float result = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        result += Weight(points.size(), i, t) * points[i];
    }
    return result;
}

Vector3 MovementExtend::CalculateBezier(std::span<const Vector3> points, float t)
{
    if (points.size() < 2)
    {
        return points.empty() ? Vector3::Zero() : points.front();
    }
    Vector3 result = Vector3::Zero();
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        result += points[i] * Weight(points.size(), i, t);
    }
    return result;
}
