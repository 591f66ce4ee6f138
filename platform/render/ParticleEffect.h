#pragma once
// ParticleEffect: an emitter of particles at its object's place, drawn like
// a sprite renderer (by sortingOrder, then depth, tinted by its material),
// each particle a square facing the camera, from `sprite` (the whole
// sprite's rectangle) or a plain square of its colour when there is none.
//
// Play (re)starts the effect: the live particles go, `burst` particles are
// emitted at once, then `rate` a second for `duration` seconds (for as long
// as it plays when `loop`). Stop ends the emission at once; the live
// particles finish their lives. isPlaying is true while the emission runs
// or any particle still lives, so an effect that was played and stopped
// reads as playing until its last particle is gone.
//
// A particle starts at the object's place with a speed in [minSpeed,
// maxSpeed] in a random direction within `coneAngle` degrees of the
// object's up axis (180: any direction), lives `lifetime` seconds, falls
// with `gravity` (world units a second squared), and its size and colour go
// from the start values to the end values over its life. Particles keep to
// their object: their places are offsets from the object's, so a moving
// emitter carries them along.
//
// The simulation advances in OnFrame by the frame's time (Time.h). Its
// random draws come from a generator of its own, seeded with `seed` at the
// first Play, so a run replays the same particles whatever else draws
// random numbers. At most maxParticles live at once; emission beyond
// that is dropped.
#include "platform/image/Sprite.h"
#include "platform/math/Math.h"
#include "platform/math/Random.h"
#include "platform/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform
{

class ParticleEffect : public Renderer
{
public:
    struct Particle
    {
        // From the object's place, in world units.
        Vector3 offset = Vector3::Zero();
        Vector3 velocity = Vector3::Zero();
        float age = 0.0f;
        // Degrees about the view axis; drawn squares do not show it.
        float rotation = 0.0f;
    };

    std::shared_ptr<const Sprite> sprite;
    int burst = 10;
    float rate = 0.0f;
    float duration = 1.0f;
    bool loop = false;
    float lifetime = 1.0f;
    float minSpeed = 1.0f;
    float maxSpeed = 1.0f;
    float coneAngle = 180.0f;
    Vector3 gravity = Vector3::Zero();
    // Sizes are the squares' sides in world units.
    float startSize = 0.1f;
    float endSize = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    int maxParticles = 1000;
    std::uint32_t seed = 1;

    void Play();
    void Stop();
    bool isPlaying() const { return emitting || !live.empty(); }
    bool isEmitting() const { return emitting; }

    // Ages, moves and emits by deltaTime seconds (OnFrame calls it with the
    // frame's time); particles that reach their lifetime are gone.
    void Simulate(float deltaTime);

    // The live particles, oldest first.
    const std::vector<Particle>& particles() const { return live; }
    // Replaces the live particles (a component that steers them writes its
    // changes back); one at or past its lifetime goes with the next step.
    void SetParticles(std::vector<Particle> particles);
    // A particle's side and colour at its age.
    float SizeOf(const Particle& particle) const;
    Color ColorOf(const Particle& particle) const;

protected:
    void OnFrame() override;

private:
    void Emit(int count);

    std::vector<Particle> live;
    SeededRandom random{1};
    bool seeded = false;
    bool emitting = false;
    float emittingFor = 0.0f;
    // Particles the rate has emitted since Play.
    double emitted = 0.0;
};

} // namespace Platform
