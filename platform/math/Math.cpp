#include "platform/math/Math.h"

#include <algorithm>
#include <numbers>

namespace Platform
{

namespace
{

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;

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
    // Worked in double on the normalised quaternion, so the angles are those
    // of this very rotation up to float rounding, even a hair off a pole.
    double qx = x;
    double qy = y;
    double qz = z;
    double qw = w;
    const double norm = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    if (norm <= 0.0)
    {
        return Vector3::Zero();
    }
    qx /= norm;
    qy /= norm;
    qz /= norm;
    qw /= norm;
    // Entries of the rotation matrix of q = qy * qx * qz:
    //   m12 = -sin x, m10 = cos x sin z, m11 = cos x cos z,
    //   m02 = cos x sin y, m22 = cos x cos y.
    const double m12 = 2.0 * (qy * qz - qw * qx);
    const double m10 = 2.0 * (qx * qy + qw * qz);
    const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double m02 = 2.0 * (qx * qz + qw * qy);
    const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    // The cosine taken as a length is never negative: x stays in [-90, 90].
    const double cosX = std::hypot(m10, m11);
    const double ax = std::atan2(-m12, cosX);
    double ay = 0.0;
    double az = 0.0;
    // Only on the pole itself (to double rounding) do y and z fall together.
    if (cosX > 1e-9)
    {
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    }
    else
    {
        // The whole turn goes into y: m20 = -sin y and m00 = cos y when z = 0.
        const double m20 = 2.0 * (qx * qz - qw * qy);
        const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
        ay = std::atan2(-m20, m00);
    }
    return {WrapDegrees(static_cast<float>(ax * kRadToDeg)), WrapDegrees(static_cast<float>(ay * kRadToDeg)),
            WrapDegrees(static_cast<float>(az * kRadToDeg))};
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
