/*
 * Checks the arithmetic of Transform through parent and child pairs in a real Scene: how a local
 * position becomes a world position and back, how Euler angles survive a trip through a
 * Quaternion, and how the changed flag spreads. Expected values are worked out by hand and
 * compared with a small tolerance, since turns by 90 degrees are not exact in floating point.
 */
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace
{

// Compares each component with an absolute tolerance of 0.0001, which suits the small values used
// here. The trace set by the caller tells which case failed.
void ExpectNear(Vector3 actual, Vector3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

} // namespace

TEST(Transform, WorldPlacementComposesScaleRotationAndTranslation)
{
    struct Case
    {
        const char* name;
        Vector3 parentPosition;
        Vector3 parentEuler;
        Vector3 parentScale;
        Vector3 childLocal;
        Vector3 expectedWorld;
    };
    // The parent's scale applies first, then its rotation, then its translation. In the last case
    // (1,0,0) is scaled to (2,0,0), turned about z to (0,2,0) and moved to (5,2,0). The single
    // turns fix the direction of rotation: y carries +x to -z, and x carries +y to +z.
    const std::vector<Case> cases = {
        {"translation",
         {1.0f, 2.0f, 3.0f},
         {0.0f, 0.0f, 0.0f},
         {1.0f, 1.0f, 1.0f},
         {1.0f, 0.0f, 0.0f},
         {2.0f, 2.0f, 3.0f}},
        {"scale",
         {0.0f, 0.0f, 0.0f},
         {0.0f, 0.0f, 0.0f},
         {2.0f, 3.0f, 4.0f},
         {1.0f, 1.0f, 1.0f},
         {2.0f, 3.0f, 4.0f}},
        {"z turn",
         {0.0f, 0.0f, 0.0f},
         {0.0f, 0.0f, 90.0f},
         {1.0f, 1.0f, 1.0f},
         {1.0f, 0.0f, 0.0f},
         {0.0f, 1.0f, 0.0f}},
        {"y turn",
         {0.0f, 0.0f, 0.0f},
         {0.0f, 90.0f, 0.0f},
         {1.0f, 1.0f, 1.0f},
         {1.0f, 0.0f, 0.0f},
         {0.0f, 0.0f, -1.0f}},
        {"x turn",
         {0.0f, 0.0f, 0.0f},
         {90.0f, 0.0f, 0.0f},
         {1.0f, 1.0f, 1.0f},
         {0.0f, 1.0f, 0.0f},
         {0.0f, 0.0f, 1.0f}},
        {"all three",
         {5.0f, 0.0f, 0.0f},
         {0.0f, 0.0f, 90.0f},
         {2.0f, 2.0f, 2.0f},
         {1.0f, 0.0f, 0.0f},
         {5.0f, 2.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case gets its own scene, so no placement carries over from the case before.
        Scene scene;
        GameObject& parent = scene.CreateObject("Parent");
        GameObject& child = scene.CreateObject("Child", &parent);
        parent.transform().SetLocalPosition(c.parentPosition);
        parent.transform().SetLocalEulerAngles(c.parentEuler);
        parent.transform().SetLocalScale(c.parentScale);
        child.transform().SetLocalPosition(c.childLocal);
        ExpectNear(child.transform().position(), c.expectedWorld);

        // Setting the world position back gives the same local position.
        child.transform().SetPosition(c.expectedWorld);
        ExpectNear(child.transform().localPosition(), c.childLocal);
        // TransformPoint followed by its inverse must give the point back, which covers the
        // child's full placement and not just its origin.
        ExpectNear(
            child.transform().InverseTransformPoint(child.transform().TransformPoint({1.0f, 2.0f, 3.0f})),
            {1.0f, 2.0f, 3.0f});
    }
}

TEST(Transform, EulerAnglesReadBackInTheirRange)
{
    // Angles are read back between 0 and 360, so -90 becomes 270, -30 becomes 330 and 450 becomes
    // 90.
    const std::vector<std::pair<Vector3, Vector3>> cases = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},           {{10.0f, 20.0f, 30.0f}, {10.0f, 20.0f, 30.0f}},
        {{0.0f, 0.0f, -90.0f}, {0.0f, 0.0f, 270.0f}},       {{0.0f, 0.0f, 360.0f}, {0.0f, 0.0f, 0.0f}},
        {{-30.0f, 200.0f, 45.0f}, {330.0f, 200.0f, 45.0f}}, {{0.0f, 450.0f, 0.0f}, {0.0f, 90.0f, 0.0f}},
    };
    for (const auto& [in, expected] : cases)
    {
        SCOPED_TRACE(::testing::Message() << in.x << "," << in.y << "," << in.z);
        Vector3 out = Quaternion::Euler(in).eulerAngles();
        // 360 and 0 are the same angle.
        auto fold = [](float a)
        {
            // Rounding may turn a zero angle into something like 359.99997, which becomes -0.00003
            // here and passes the tolerance.
            return a > 359.99f ? a - 360.0f : a;
        };
        ExpectNear({fold(out.x), fold(out.y), fold(out.z)}, expected);
    }
}

TEST(Transform, ChangedFlagCoversEverythingBelow)
{
    Scene scene;
    GameObject& parent = scene.CreateObject("Parent");
    GameObject& child = scene.CreateObject("Child", &parent);
    EXPECT_FALSE(child.transform().hasChanged());
    parent.transform().SetLocalScale({2.0f, 2.0f, 2.0f});
    EXPECT_TRUE(parent.transform().hasChanged());
    EXPECT_TRUE(child.transform().hasChanged());
    // Both flags are cleared first, so the checks below show the effect of the child's move alone:
    // a change travels down the tree but not up.
    child.transform().SetHasChanged(false);
    parent.transform().SetHasChanged(false);
    child.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    EXPECT_FALSE(parent.transform().hasChanged());
    EXPECT_TRUE(child.transform().hasChanged());
    // The child's own scale was never set, so the parent's factor of 2 comes through unchanged.
    EXPECT_EQ(child.transform().lossyScale(), (Vector3{2.0f, 2.0f, 2.0f}));
}
