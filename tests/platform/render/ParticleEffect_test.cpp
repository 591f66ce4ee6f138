/*
 * Runs a particle component inside a real scene and reads its live particles back to check count,
 * motion, ageing and repeatability. Tests add an effect through AddEffect, override the settings
 * they care about, call Play and advance time with Frames, where 60 frames make one second. Play
 * clears what is live and emits the burst at once; emission by rate, movement and ageing happen as
 * frames run. Expected counts therefore follow from frames, rate and lifetime alone.
 */
#include "platform/render/ParticleEffect.h"
#include "platform/scene/GameObject.h"
#include "tests/support/EngineFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace Platform;

namespace
{

class ParticleEffectTest : public TestSupport::EngineFixture
{
protected:
    // Gives the tests one known baseline. Rate, duration, loop, seed and gravity are not set here,
    // so a test that depends on one of them sets it itself. The scene's object holds the
    // component, so the reference is good only until that object is destroyed.
    ParticleEffect& AddEffect(Vector3 position = Vector3::Zero())
    {
        auto& object = scene().CreateObject("Effect");
        object.transform().SetPosition(position);
        auto* effect = object.AddComponent<ParticleEffect>();
        effect->burst = 8;
        effect->lifetime = 0.5f;
        effect->minSpeed = 2.0f;
        effect->maxSpeed = 3.0f;
        effect->coneAngle = 30.0f;
        return *effect;
    }

    // Every live particle's offset, frame by frame, for comparing runs.
    std::vector<float> Trace(ParticleEffect& effect, int frames)
    {
        std::vector<float> trace;
        for (int i = 0; i < frames; ++i)
        {
            // The frame runs before the sampling, so the offsets straight after Play are not in
            // the trace. Each live particle adds three floats, so a differing particle count
            // changes the length too.
            Frames(1);
            for (const ParticleEffect::Particle& particle : effect.particles())
            {
                trace.insert(trace.end(), {particle.offset.x, particle.offset.y, particle.offset.z});
            }
        }
        return trace;
    }
};

TEST_F(ParticleEffectTest, PlayBurstsAndParticlesEndWithTheirLifetime)
{
    ParticleEffect& effect = AddEffect();
    // A burst alone: the emission is over within the first frame.
    effect.duration = 0.0f;
    Frames(1);
    // A burst of 8 living 0.5 s would still be there after one frame, so an empty list shows that
    // adding the component does not start it.
    EXPECT_FALSE(effect.isPlaying());
    EXPECT_TRUE(effect.particles().empty());

    effect.Play();
    // The burst is emitted inside Play, before a frame has run.
    EXPECT_EQ(effect.particles().size(), 8U);
    EXPECT_TRUE(effect.isPlaying());
    // Every one heads within the cone around up, at a speed in range.
    for (const ParticleEffect::Particle& particle : effect.particles())
    {
        const float speed = particle.velocity.Magnitude();
        EXPECT_GE(speed, 2.0f - 1e-4f);
        EXPECT_LE(speed, 3.0f + 1e-4f);
        // For a vector of this length, y over speed is the cosine of its angle to up: within 30
        // degrees means at least about 0.866.
        EXPECT_GE(particle.velocity.y / speed, std::cos(30.0f * 3.14159265f / 180.0f) - 1e-4f);
    }
    // 0.5 s is 30 frames: alive after 29, gone at the 30th.
    Frames(29);
    EXPECT_EQ(effect.particles().size(), 8U);
    Frames(1);
    EXPECT_TRUE(effect.particles().empty());
    EXPECT_FALSE(effect.isPlaying()) << "no emission runs and nothing lives";
}

TEST_F(ParticleEffectTest, GravityBendsTheFlightAndSizeAndColourFollowTheAge)
{
    ParticleEffect& effect = AddEffect();
    effect.burst = 1;
    effect.coneAngle = 0.0f; // straight up
    // Equal limits leave the random speed no room, so the flight can be worked out by hand.
    effect.minSpeed = effect.maxSpeed = 3.0f;
    effect.gravity = {0.0f, -10.0f, 0.0f};
    effect.lifetime = 1.0f;
    effect.startSize = 0.4f;
    effect.endSize = 0.0f;
    effect.startColor = {1.0f, 1.0f, 1.0f, 1.0f};
    effect.endColor = {1.0f, 0.0f, 0.0f, 0.0f};
    effect.Play();
    // 30 frames are half of the 1 s lifetime, so size and colour should be half way too.
    Frames(30);
    ASSERT_EQ(effect.particles().size(), 1U);
    const ParticleEffect::Particle& particle = effect.particles().front();
    // Half a second up at 3 less gravity's 10: 3 - 5 = -2 units a second, and
    // about 3 x 0.5 - 10 x 0.5^2 / 2 = 0.25 units up (stepped per frame).
    EXPECT_NEAR(particle.velocity.y, -2.0f, 1e-3f);
    // The tolerance covers either order of stepping: moving after the velocity change gives about
    // 0.21, moving before it about 0.29.
    EXPECT_NEAR(particle.offset.y, 0.25f, 0.05f);
    EXPECT_NEAR(particle.offset.x, 0.0f, 1e-5f);
    EXPECT_NEAR(effect.SizeOf(particle), 0.2f, 1e-4f);
    const Color half = effect.ColorOf(particle);
    // Green and alpha both fall from 1 to 0, so they read 0.5 at half age; red is 1 at both ends
    // and would show nothing.
    EXPECT_NEAR(half.g, 0.5f, 1e-4f);
    EXPECT_NEAR(half.a, 0.5f, 1e-4f);
}

TEST_F(ParticleEffectTest, TheSameSeedReplaysTheSameParticles)
{
    // Plays the same effect twice and joins both traces, so a comparison of two runs covers the
    // restart as well as the first play.
    const auto run = [this](std::uint32_t seed)
    {
        ParticleEffect& effect = AddEffect();
        effect.seed = seed;
        effect.rate = 20.0f;
        effect.gravity = {0.0f, -5.0f, 0.0f};
        effect.Play();
        std::vector<float> trace = Trace(effect, 20);
        effect.Play();
        const std::vector<float> again = Trace(effect, 20);
        trace.insert(trace.end(), again.begin(), again.end());
        scene().Destroy(effect.gameObject());
        // Gives the destruction a frame to complete before the next run adds its own effect.
        Frames(1);
        return trace;
    };
    const std::vector<float> first = run(7);
    // Guards against two empty traces comparing equal. The 8 burst particles outlive the 20
    // frames, giving at least 8 x 3 x 20 = 480 floats per play.
    ASSERT_GT(first.size(), 100U);
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
}

TEST_F(ParticleEffectTest, RateEmitsWhilePlayingAndStopLetsTheLiveOnesFinish)
{
    ParticleEffect& effect = AddEffect();
    effect.burst = 0;
    effect.rate = 30.0f;
    effect.duration = 0.5f;
    effect.lifetime = 2.0f;
    effect.Play();
    EXPECT_TRUE(effect.particles().empty());
    Frames(30);
    // 30 a second for half a second.
    EXPECT_EQ(effect.particles().size(), 15U);
    EXPECT_FALSE(effect.isEmitting()) << "the duration is over";
    Frames(30);
    // The oldest particle is 1 s old and lives 2 s, so the count shows only that emission has
    // ended.
    EXPECT_EQ(effect.particles().size(), 15U);

    effect.loop = true;
    effect.Play();
    EXPECT_TRUE(effect.particles().empty()) << "Play restarts";
    Frames(60);
    // 60 frames at 30 a second make 30, twice what the 0.5 s duration alone would allow.
    EXPECT_EQ(effect.particles().size(), 30U) << "a looping emission goes on past the duration";
    effect.Stop();
    EXPECT_FALSE(effect.isEmitting());
    EXPECT_TRUE(effect.isPlaying()) << "particles still live";
    Frames(30);
    EXPECT_EQ(effect.particles().size(), 30U) << "no more are emitted";
    // With the 30 frames before, this is 2 s since Stop, the full lifetime of the last particle
    // emitted.
    Frames(90);
    EXPECT_TRUE(effect.particles().empty());
    EXPECT_FALSE(effect.isPlaying());
}

// A rate too high to count in an int (or not a number) emits up to the cap,
// never an overflowed count.
TEST_F(ParticleEffectTest, ARateTooHighToCountEmitsUpToTheCap)
{
    ParticleEffect& effect = AddEffect();
    effect.burst = 0;
    effect.maxParticles = 50;
    effect.lifetime = 2.0f;
    effect.loop = true;
    // One frame's share is about 1.7e28, far beyond an int, so the count has to be limited before
    // it is converted.
    effect.rate = 1.0e30f;
    effect.Play();
    Frames(3);
    EXPECT_EQ(effect.particles().size(), 50U);

    effect.rate = std::nanf("");
    effect.Play();
    Frames(3);
    // Play dropped the 50 live particles, and a rate that is not a number emits none in their
    // place.
    EXPECT_TRUE(effect.particles().empty());
}

TEST_F(ParticleEffectTest, ParticlesMoveWithTheirObjectAndHeadAlongItsUpAxis)
{
    ParticleEffect& effect = AddEffect({5.0f, 0.0f, 0.0f});
    effect.coneAngle = 0.0f;
    // Turned a quarter about z: its up axis points to -x.
    effect.transform().SetEulerAngles({0.0f, 0.0f, 90.0f});
    // The axis is read when particles are emitted, so the turn has to come before Play.
    effect.Play();
    for (const ParticleEffect::Particle& particle : effect.particles())
    {
        // The slowest particle moves at 2 straight along -x, so -1.9 leaves a small margin.
        EXPECT_LT(particle.velocity.x, -1.9f);
        EXPECT_NEAR(particle.velocity.y, 0.0f, 1e-4f);
    }
    Frames(10);
    // A copy, taken after 10 of the 30 frames a particle lives, so the list still has a front.
    const Vector3 before = effect.particles().front().offset;
    effect.transform().SetPosition({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(effect.particles().front().offset, before) << "offsets from the object, which carries them";
}

} // namespace
