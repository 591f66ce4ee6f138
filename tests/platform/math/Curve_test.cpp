/*
 * Checks Curve::Evaluate between keys, at the ends and for curves with no key, one key or two keys
 * at the same time.
 */
#include "platform/math/Curve.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Platform;

TEST(Curve, EvaluatesLinearKeysOnTheUnitRange)
{
    // The keys are given out of order and must be sorted by time. Point 0.625 then lies midway
    // between 0.5 and 0.75, so its value is midway between 2 and 1: 1.5.
    const Curve curve({{0.5f, 2.0f}, {0.0f, 0.0f}, {0.75f, 1.0f}});
    struct Case
    {
        float point;
        float value;
    };
    const std::vector<Case> cases = {{-1.0f, 0.0f},
                                     {0.0f, 0.0f},
                                     {0.25f, 1.0f},
                                     {0.5f, 2.0f},
                                     {0.625f, 1.5f},
                                     {0.75f, 1.0f},
                                     // After the last key, and outside [0, 1]: held at the ends.
                                     {0.9f, 1.0f},
                                     {2.0f, 1.0f}};
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(curve.Evaluate(c.point), c.value) << c.point;
    }
}

TEST(Curve, EdgeShapes)
{
    // Without keys there is nothing to hold, and the result is 0.
    EXPECT_EQ(Curve().Evaluate(0.5f), 0.0f);
    Curve single;
    single.AddKey(0.3f, 4.0f);
    EXPECT_EQ(single.Evaluate(0.0f), 4.0f);
    EXPECT_EQ(single.Evaluate(1.0f), 4.0f);
    // A step: two keys at one time, the later one holds from there on.
    Curve step({{0.0f, 0.0f}, {0.5f, 0.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}});
    EXPECT_EQ(step.Evaluate(0.49f), 0.0f);
    EXPECT_EQ(step.Evaluate(0.5f), 1.0f);
    // Runs from 1.5 at time 0 to 2.5 at time 1, so the middle is 2.
    EXPECT_FLOAT_EQ(Curve::Linear(1.5f, 2.5f).Evaluate(0.5f), 2.0f);
}
