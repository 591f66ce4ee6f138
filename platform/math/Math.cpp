#include "platform/math/Math.h"

#include <algorithm>
#include <numbers>

namespace Platform
{

namespace
{

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float WrapDegrees(float degrees)
{
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f)
    {
        wrapped += 360.0f;
    }
    // fmod of a tiny negative number can round up to exactly 360.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

} // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis)
{
    const float length = axis.Magnitude();
    if (length <= 0.0f)
    {
        return Identity();
    }
    const Vector3 unit = axis / length;
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 degrees)
{
    // Z first, then X, then Y, about the fixed axes: q = qy * qx * qz.
    const Quaternion qx = AngleAxis(degrees.x, {1.0f, 0.0f, 0.0f});
    const Quaternion qy = AngleAxis(degrees.y, {0.0f, 1.0f, 0.0f});
    const Quaternion qz = AngleAxis(degrees.z, {0.0f, 0.0f, 1.0f});
    return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const
{
    // Inverse of q = qy * qx * qz; the rotation matrix entries needed below.
    const float m12 = 2.0f * (y * z - w * x);
    const float sinX = std::clamp(-m12, -1.0f, 1.0f);
    float ax = std::asin(sinX);
    float ay = 0.0f;
    float az = 0.0f;
    if (std::fabs(sinX) < 0.9999f)
    {
        const float m02 = 2.0f * (x * z + w * y);
        const float m22 = 1.0f - 2.0f * (x * x + y * y);
        const float m10 = 2.0f * (x * y + w * z);
        const float m11 = 1.0f - 2.0f * (x * x + z * z);
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    }
    else
    {
        // Gimbal lock: put the whole turn into y.
        const float m20 = 2.0f * (x * z - w * y);
        const float m00 = 1.0f - 2.0f * (y * y + z * z);
        ay = std::atan2(-m20, m00);
        az = 0.0f;
    }
    return {WrapDegrees(ax * kRadToDeg), WrapDegrees(ay * kRadToDeg), WrapDegrees(az * kRadToDeg)};
}

Quaternion Quaternion::operator*(Quaternion o) const
{
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const
{
    // v' = v + 2w (u x v) + 2 u x (u x v), with u the vector part.
    const Vector3 u{x, y, z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

} // namespace Platform
