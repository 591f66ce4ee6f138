#pragma once
// The game's random numbers: one seeded generator shared by the main thread.
//
// The sequence depends only on the seed (the generator and the mapping to
// ranges are our own, not the standard library's implementation-defined
// distributions), so a seeded headless run replays exactly. Calls are
// serialised by a lock, but a replay is only deterministic when the draws come
// from one thread in a fixed order.
#include "platform/math/Math.h"

#include <cstdint>
#include <random>

namespace Platform
{

class Random
{
public:
    // Restarts the sequence; the engine seeds it from its backend at start.
    static void InitState(std::uint32_t seed);

    // A float in [0, 1].
    static float value();
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // A point on the unit circle of the XY plane (z = 0).
    static Vector3 OnUnitCircle();
};

// A uniform random source that game code takes as an argument, so that a
// test (or a replay) can hand it a seeded one. Draws map to ranges as
// Random's do.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    // A float in [0, 1].
    virtual float value() = 0;
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    virtual int Range(int minInclusive, int maxExclusive) = 0;

    // The game's shared generator (Random above).
    static RandomSource& Shared();
};

// A generator of its own: the same seed always gives the same draws,
// whatever else draws from Random meanwhile.
class SeededRandom final : public RandomSource
{
public:
    explicit SeededRandom(std::uint32_t seed) : generator(seed) {}

    float value() override;
    int Range(int minInclusive, int maxExclusive) override;

private:
    std::mt19937 generator;
};

} // namespace Platform
