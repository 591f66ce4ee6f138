#include "platform/render/ParticleEffect.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Platform
{

namespace
{

// Frame times summed in floats miss a whole second by a little: times this
// close count as reached, so 30 frames of 1/60 s make half a second.
constexpr float kTimeSlack = 1e-4f;

float Life(const ParticleEffect& effect, const ParticleEffect::Particle& particle)
{
    return effect.lifetime > 0.0f ? std::clamp(particle.age / effect.lifetime, 0.0f, 1.0f) : 1.0f;
}

} // namespace

void ParticleEffect::OnFrame()
{
    Simulate(Time::frameTime());
}

void ParticleEffect::Play()
{
    if (!seeded)
    {
        random = SeededRandom(seed);
        seeded = true;
    }
    live.clear();
    emitting = true;
    emittingFor = 0.0f;
    emitted = 0.0;
    Emit(burst);
}

void ParticleEffect::Stop()
{
    emitting = false;
}

void ParticleEffect::Simulate(float deltaTime)
{
    if (deltaTime <= 0.0f)
    {
        return;
    }
    for (Particle& particle : live)
    {
        particle.age += deltaTime;
        particle.velocity = particle.velocity + gravity * deltaTime;
        particle.offset = particle.offset + particle.velocity * deltaTime;
    }
    std::erase_if(live, [this](const Particle& particle) { return particle.age >= lifetime - kTimeSlack; });
    if (!emitting)
    {
        return;
    }
    emittingFor += deltaTime;
    const bool over = !loop && emittingFor >= duration - kTimeSlack;
    // So many particles are due since Play, counted from the emission's
    // time rather than summed frame by frame.
    const double due =
        std::floor(static_cast<double>(std::max(rate, 0.0f)) * (over ? duration : emittingFor) +
                   static_cast<double>(kTimeSlack));
    // Counted in floating point up to the cap: a rate too high to count (or
    // not a number) cannot overflow the int.
    const double fresh = std::clamp(due - emitted, 0.0, static_cast<double>(std::max(maxParticles, 0)));
    Emit(fresh >= 0.0 ? static_cast<int>(fresh) : 0);
    emitted = due;
    emitting = !over;
}

void ParticleEffect::SetParticles(std::vector<Particle> particles)
{
    if (static_cast<int>(particles.size()) > std::max(maxParticles, 0))
    {
        particles.resize(static_cast<std::size_t>(std::max(maxParticles, 0)));
    }
    live = std::move(particles);
}

void ParticleEffect::Emit(int count)
{
    const Quaternion turn = transform().rotation();
    const float cone = std::clamp(coneAngle, 0.0f, 180.0f) * std::numbers::pi_v<float> / 180.0f;
    for (int i = 0; i < count && static_cast<int>(live.size()) < maxParticles; ++i)
    {
        // Uniform over the cone's cap of the unit sphere: the cosine of the
        // angle from the axis is uniform.
        const float cosine = 1.0f - random.value() * (1.0f - std::cos(cone));
        const float sine = std::sqrt(std::max(0.0f, 1.0f - cosine * cosine));
        const float around = random.value() * 2.0f * std::numbers::pi_v<float>;
        const Vector3 direction{sine * std::cos(around), cosine, sine * std::sin(around)};
        const float speed = minSpeed + (maxSpeed - minSpeed) * random.value();
        live.push_back({Vector3::Zero(), (turn * direction) * speed, 0.0f, 0.0f});
    }
}

float ParticleEffect::SizeOf(const Particle& particle) const
{
    const float t = Life(*this, particle);
    return startSize + (endSize - startSize) * t;
}

Color ParticleEffect::ColorOf(const Particle& particle) const
{
    return Color::Lerp(startColor, endColor, Life(*this, particle));
}

} // namespace Platform
