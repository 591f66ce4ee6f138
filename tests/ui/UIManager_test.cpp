#include "ui/UIManager.h"

#include <limits>

#include <gtest/gtest.h>
#include <vector>

TEST(UIManagerScaleRatio, FactorByScreenRatio)
{
    struct Case
    {
        float ratio;
        float factor;
    };
    // Widened, 1.34f lies just above 1.34, while 1.78f and 2.06f lie just below.
    const std::vector<Case> cases = {{0.75f, 1.22f}, {1.0f, 1.22f},  {1.2f, 1.12f},  {1.34f, 1.02f},
                                     {1.5f, 1.02f},  {1.7f, 1.0f},   {1.78f, 1.0f},  {1.9f, 0.96f},
                                     {2.0f, 0.96f},  {2.05f, 0.95f}, {2.06f, 0.95f}, {2.5f, 1.0f}};
    for (const Case& c : cases)
    {
        UIManager::screenRatio = c.ratio;
        EXPECT_EQ(UIManager::scaleRatio(), c.factor) << c.ratio;
    }
    UIManager::screenRatio = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(UIManager::scaleRatio(), 1.0f) << "no rectangle applied yet";
}
