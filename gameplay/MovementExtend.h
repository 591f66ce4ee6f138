#pragma once
// Movement helpers: ballistic jumps described by their gravity and initial
// velocity, positions along such a jump, and Bezier curves.
//
// A jump starts at the origin: its position after t seconds is
// initialVelocity x t + gravity x t^2 / 2 (JumpDataExtend::GetPositionAtTime).
// Degenerate inputs give a still jump rather than infinities: a jump of no
// duration has no gravity and no velocity, a jump of no height moves at a
// constant speed, and a curve of fewer than two points is that point (or the
// origin without one).
#include "platform/math/Math.h"

#include <span>

struct JumpData
{
    float gravity = 0.0f;
    float initialVelocity = 0.0f;

    JumpData() = default;
    JumpData(float gravity, float initialVelocity) : gravity(gravity), initialVelocity(initialVelocity) {}
};

struct JumpData3D
{
    Platform::Vector3 gravity = Platform::Vector3::Zero();
    Platform::Vector3 initialVelocity = Platform::Vector3::Zero();

    JumpData3D() = default;
    JumpData3D(Platform::Vector3 gravity, Platform::Vector3 initialVelocity)
        : gravity(gravity), initialVelocity(initialVelocity)
    {
    }
};

class JumpDataExtend
{
public:
    // initialVelocity x t + gravity x t^2 / 2.
    static Platform::Vector3 GetPositionAtTime(const JumpData3D& jd, float t);
};

class MovementExtend
{
public:
    // A jump that rises h, lands at height p and lasts t: it reaches its top
    // after t_up = t / (1 + sqrt((h - p) / h)), with gravity -2h / t_up^2 and
    // initial velocity 2h / t_up. With h 0 it rises not at all and climbs to
    // p at a constant speed.
    static JumpData CalculateJumpData(float h, float p, float t);

    // A jump from start to end lasting t. On y the gravity is
    // -2 (start.y + height.y) / t^2 and the velocity brings it to end.y at t.
    // On x and z, each on its own with h its height component and d its
    // distance: h 0 moves at d / t without gravity; otherwise it turns after
    // t_up = t / (1 + sqrt(|(d - h) / h|)), with gravity -2h / t_up^2 and
    // velocity sign(h) x sqrt(|2h x gravity|).
    static JumpData3D CalculateJumpData(Platform::Vector3 start, Platform::Vector3 end,
                                        Platform::Vector3 height, float t);

    // The Bezier curve of the points at t, in Bernstein form of degree
    // n - 1 for n points.
    static float CalculateBezier(float t, std::span<const float> points);
    static Platform::Vector3 CalculateBezier(std::span<const Platform::Vector3> points, float t);

    // n! / (i! (n - i)!).
    static double nCi(int n, int i);
    // n!, 1 for n <= 1.
    static double factorial(int n);
};
