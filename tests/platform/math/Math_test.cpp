#include "platform/math/Math.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace Platform;

namespace
{

// The difference of two angles in degrees, folded into [0, 180].
float AngleGap(float a, float b)
{
    const float d = std::fabs(std::fmod(a - b, 360.0f));
    return std::min(d, 360.0f - d);
}

// How far two rotations differ, as the largest distance between the images
// of the three unit axes.
float RotationGap(Quaternion a, Quaternion b)
{
    float gap = 0.0f;
    for (Vector3 axis : {Vector3{1.0f, 0.0f, 0.0f}, Vector3{0.0f, 1.0f, 0.0f}, Vector3{0.0f, 0.0f, 1.0f}})
    {
        gap = std::max(gap, Vector3::Distance(a * axis, b * axis));
    }
    return gap;
}

void ExpectInRange(Vector3 angles)
{
    for (float a : {angles.x, angles.y, angles.z})
    {
        EXPECT_GE(a, 0.0f);
        EXPECT_LT(a, 360.0f);
    }
}

} // namespace

TEST(QuaternionEuler, AnglesReadBackExactlyNearThePoles)
{
    const std::vector<Vector3> cases = {
        {89.3f, 0.0f, 90.0f},  {-89.3f, 0.0f, 90.0f},  {89.9f, 30.0f, 60.0f},  {-89.95f, 200.0f, 10.0f},
        {89.2f, 120.0f, 0.0f}, {88.0f, 45.0f, 300.0f}, {-45.0f, 10.0f, 20.0f}, {0.0f, 359.0f, 1.0f},
    };
    for (const Vector3& in : cases)
    {
        SCOPED_TRACE(::testing::Message() << in.x << "," << in.y << "," << in.z);
        const Vector3 out = Quaternion::Euler(in).eulerAngles();
        ExpectInRange(out);
        EXPECT_LT(AngleGap(out.x, in.x), 1e-2f);
        EXPECT_LT(AngleGap(out.y, in.y), 1e-2f);
        EXPECT_LT(AngleGap(out.z, in.z), 1e-2f);
    }
}

TEST(QuaternionEuler, RoundTripsKeepTheRotationOverRandomAnglesAndThePoles)
{
    std::mt19937 random(20261227);
    std::uniform_real_distribution<float> any(-360.0f, 360.0f);
    std::uniform_real_distribution<float> nearPole(-1.0f, 1.0f);
    for (int i = 0; i < 20000; ++i)
    {
        Vector3 in{any(random), any(random), any(random)};
        // A quarter of the cases sit on or within a degree of a pole.
        switch (i % 8)
        {
        case 0:
            in.x = 90.0f;
            break;
        case 1:
            in.x = -90.0f;
            break;
        case 2:
            in.x = 90.0f + nearPole(random);
            break;
        case 3:
            in.x = -90.0f + nearPole(random) * 0.01f;
            break;
        default:
            break;
        }
        SCOPED_TRACE(::testing::Message() << in.x << "," << in.y << "," << in.z);
        const Quaternion q = Quaternion::Euler(in);
        const Vector3 out = q.eulerAngles();
        ExpectInRange(out);
        ASSERT_LT(RotationGap(Quaternion::Euler(out), q), 2e-5f);
        // Away from the poles the angles themselves come back (x folded into
        // [-90, 90] turns y and z by half a turn).
        const float pitch = std::fmod(std::fmod(in.x, 360.0f) + 540.0f, 360.0f) - 180.0f;
        if (std::fabs(std::fabs(pitch) - 90.0f) > 1.0f)
        {
            const bool folded = std::fabs(pitch) > 90.0f;
            const float x = folded ? (pitch > 0.0f ? 180.0f - pitch : -180.0f - pitch) : pitch;
            const float turn = folded ? 180.0f : 0.0f;
            ASSERT_LT(AngleGap(out.x, x), 1e-2f);
            ASSERT_LT(AngleGap(out.y, in.y + turn), 1e-2f);
            ASSERT_LT(AngleGap(out.z, in.z + turn), 1e-2f);
        }
    }
}
