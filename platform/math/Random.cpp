#include "platform/math/Random.h"

#include <cmath>
#include <mutex>
#include <numbers>
#include <random>

namespace Platform
{

namespace
{

std::mutex& Lock()
{
    static std::mutex mutex;
    return mutex;
}

// std::mt19937's output sequence is fixed by the standard; the mapping to
// ranges below is ours, so a seed gives the same draws everywhere.
std::mt19937& Generator()
{
    static std::mt19937 generator(0u);
    return generator;
}

std::uint32_t NextBits()
{
    std::lock_guard lock(Lock());
    return static_cast<std::uint32_t>(Generator()());
}

// 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 reaches 1.
float UnitFloat(std::uint32_t bits)
{
    return static_cast<float>(bits >> 8) / 16777215.0f;
}

// Needs maxExclusive > minInclusive.
int InRange(std::uint32_t bits, int minInclusive, int maxExclusive)
{
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    const std::uint64_t draw = (static_cast<std::uint64_t>(bits) * span) >> 32;
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(draw));
}

// The shared generator behind the RandomSource interface.
class SharedRandom final : public RandomSource
{
public:
    float value() override { return Random::value(); }
    int Range(int minInclusive, int maxExclusive) override
    {
        return Random::Range(minInclusive, maxExclusive);
    }
};

} // namespace

void Random::InitState(std::uint32_t seed)
{
    std::lock_guard lock(Lock());
    Generator().seed(seed);
}

float Random::value()
{
    return UnitFloat(NextBits());
}

int Random::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive)
    {
        return minInclusive;
    }
    return InRange(NextBits(), minInclusive, maxExclusive);
}

float Random::Range(float minInclusive, float maxInclusive)
{
    return minInclusive + (maxInclusive - minInclusive) * value();
}

Vector3 Random::OnUnitCircle()
{
    const float angle = value() * 2.0f * std::numbers::pi_v<float>;
    return {std::cos(angle), std::sin(angle), 0.0f};
}

RandomSource& RandomSource::Shared()
{
    static SharedRandom shared;
    return shared;
}

float SeededRandom::value()
{
    return UnitFloat(static_cast<std::uint32_t>(generator()));
}

int SeededRandom::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive)
    {
        return minInclusive;
    }
    return InRange(static_cast<std::uint32_t>(generator()), minInclusive, maxExclusive);
}

} // namespace Platform
