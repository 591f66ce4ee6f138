/*
 * Checks that a seed restarts the shared generator, that ranges keep their bounds, and that a
 * RandomSource either runs on a seed of its own or draws from the shared generator. Random holds
 * process-wide state, so a test that compares its sequences calls InitState first and draws in a
 * fixed order afterwards.
 */
#include "platform/math/Random.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Platform;

TEST(Random, SeedRestartsTheSequence)
{
    auto draw = [](std::uint32_t seed)
    {
        Random::InitState(seed);
        std::vector<float> values;
        for (int i = 0; i < 8; ++i)
        {
            values.push_back(Random::value());
            values.push_back(static_cast<float>(Random::Range(0, 100)));
        }
        return values;
    };
    EXPECT_EQ(draw(5), draw(5));
    EXPECT_NE(draw(5), draw(6));
}

TEST(Random, RangesStayInsideTheirBounds)
{
    struct Case
    {
        int min;
        int max;
    };
    // The upper bound is exclusive, so {0, 3} may give 0, 1 or 2. {7, 7} and {9, 2} hold no value
    // and must give min.
    const std::vector<Case> cases = {{0, 3}, {-5, 5}, {10, 11},
                                     {7, 7}, {9, 2},  {-2147483647 - 1, 2147483647}};
    Random::InitState(1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max);
        // Widened before subtracting: the last case spans 4294967295, which overflows an int.
        const std::int64_t span = static_cast<std::int64_t>(c.max) - c.min;
        // Spans of 1 to 15 get one flag per possible value, so {-5, 5} gets ten. Other cases leave
        // the vector empty and skip the coverage check.
        std::vector<bool> seen(span > 0 && span < 16 ? static_cast<std::size_t>(span) : 0);
        for (int i = 0; i < 2000; ++i)
        {
            const int value = Random::Range(c.min, c.max);
            if (c.max <= c.min)
            {
                EXPECT_EQ(value, c.min);
                continue;
            }
            EXPECT_GE(value, c.min);
            EXPECT_LT(value, c.max);
            if (!seen.empty())
            {
                seen[static_cast<std::size_t>(value - c.min)] = true;
            }
        }
        for (bool hit : seen)
        {
            EXPECT_TRUE(hit);
        }
    }
    for (int i = 0; i < 2000; ++i)
    {
        const float f = Random::Range(-1.5f, 2.5f);
        EXPECT_GE(f, -1.5f);
        // Unlike the integer overload, the float one may return its upper bound.
        EXPECT_LE(f, 2.5f);
        EXPECT_NEAR(Random::OnUnitCircle().Magnitude(), 1.0f, 1e-5f);
    }
}

TEST(RandomSource, SeededSourceReplaysItsSeedWhateverTheSharedGeneratorDoes)
{
    auto draw = [](std::uint32_t seed)
    {
        SeededRandom source(seed);
        std::vector<int> values;
        for (int i = 0; i < 16; ++i)
        {
            values.push_back(source.Range(-1, 2));
            // Draws from the shared generator do not disturb a seeded source.
            (void)Random::value();
        }
        return values;
    };
    const std::vector<int> first = draw(42);
    EXPECT_EQ(first, draw(42));
    EXPECT_NE(first, draw(43));
    for (int value : first)
    {
        EXPECT_TRUE(value >= -1 && value <= 1);
    }
    SeededRandom source(1);
    EXPECT_EQ(source.Range(3, 3), 3);
    const float unit = source.value();
    EXPECT_TRUE(unit >= 0.0f && unit <= 1.0f);
}

TEST(RandomSource, SharedSourceDrawsFromRandom)
{
    Random::InitState(9);
    const int direct = Random::Range(0, 1000);
    // Rewinds the shared generator, so the draw through Shared() must repeat the direct one.
    Random::InitState(9);
    EXPECT_EQ(RandomSource::Shared().Range(0, 1000), direct);
}
