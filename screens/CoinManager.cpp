/*
 * Changes the player's coin total and shows the change as flying coins and a counting label.
 * CoinManager::Add stores the new total first, then emits particles through ParticleLockAt and
 * starts the label's animation. ParticleLockAt places and starts the effect, and in each late
 * frame bends the particles towards the target as their life runs out. The static functions reach
 * the scene through one shared instance, set in OnCreate and cleared in OnDestroy; without it the
 * total still changes, but nothing is shown.
 */
#include "screens/CoinManager.h"

#include "data/DataManager.h"
#include "data/UserData.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

CoinManager* CoinManager::instance = nullptr;

namespace
{

// Seconds the counter counts when there is no particle effect to follow.
constexpr float CountWithoutParticles = 0.5f;
constexpr float RadToDeg = 57.2957795f;

} // namespace

ParticleLockAt::ParticleLockAt()
{
    OnEmitDone.Add([](int) {});
}

void ParticleLockAt::SetStartLifetime(float value)
{
    // Kept here as well as in the effect: the pull in OnLateFrame and the counting time in
    // CoinManager::Add are derived from it.
    startLifetime = value;
    if (Platform::ParticleEffect* effect = particle.Get())
    {
        effect->lifetime = value;
    }
}

void ParticleLockAt::Emit(int count, Platform::Transform* from, Platform::Transform* toTarget)
{
    if (toTarget != nullptr)
    {
        // Face the target with world up as up: yaw about y, then pitch.
        const Platform::Vector3 d = toTarget->position() - transform().position();
        const float flat = std::sqrt(d.x * d.x + d.z * d.z);
        // On the very spot of the target there is no direction, so the rotation is left alone.
        if (flat > 0.0f || d.y != 0.0f)
        {
            // For d = (1, 1, 0) the yaw is 90 and, with flat = 1, the pitch is -45 degrees.
            const float yaw = std::atan2(d.x, d.z) * RadToDeg;
            const float pitch = -std::atan2(d.y, flat) * RadToDeg;
            transform().SetRotation(Platform::Quaternion::Euler({pitch, yaw, 0.0f}));
        }
    }
    SetTransfromParticle(from);
    SetTargetTransform(toTarget);
    Play(count);
}

void ParticleLockAt::Emit(int count, Platform::Vector3 position)
{
    SetFromPosition(position);
    Play(count);
}

void ParticleLockAt::Emit(int count)
{
    Play(count);
}

void ParticleLockAt::Play(int count)
{
    Platform::ParticleEffect* effect = particle.Get();
    if (effect == nullptr)
    {
        return;
    }
    effect->rate = static_cast<float>(count);
    // Adds up over repeated calls; OnLateFrame sets it back to 0 once the effect is not playing.
    NumParticlesAlive += count;
    effect->Play();
}

void ParticleLockAt::SetTransfromParticle(Platform::Transform* from)
{
    if (from != nullptr)
    {
        const Platform::Vector3 at = from->position();
        // Takes only x and y from the source; depth starts at 0.
        transform().SetPosition({at.x, at.y, 0.0f});
    }
}

void ParticleLockAt::SetTargetTransform(Platform::Transform* toTarget)
{
    // Null keeps the earlier target, so an Emit without one still flies to the last place given.
    if (toTarget != nullptr)
    {
        target = &toTarget->gameObject();
    }
}

void ParticleLockAt::SetFromPosition(Platform::Vector3 position)
{
    transform().SetPosition(position);
}

void ParticleLockAt::SetTargetPosition(Platform::Vector3 position)
{
    if (Platform::Transform* to = GetTargetTransform())
    {
        to->SetPosition(position);
    }
}

Platform::Transform* ParticleLockAt::GetTransfromParticle() const
{
    return &transform();
}

Platform::Transform* ParticleLockAt::GetTargetTransform() const
{
    Platform::GameObject* object = target.Get();
    return object != nullptr ? &object->transform() : nullptr;
}

Platform::Vector3 ParticleLockAt::GetFromPosition() const
{
    return transform().position();
}

Platform::Vector3 ParticleLockAt::GetTargetPosition() const
{
    const Platform::Transform* to = GetTargetTransform();
    return to != nullptr ? to->position() : Platform::Vector3::Zero();
}

void ParticleLockAt::OnEnabled()
{
    // An effect assigned beforehand is kept; otherwise the one on this object is used. Its
    // lifetime then becomes startLifetime.
    if (!particle)
    {
        particle = GetComponent<Platform::ParticleEffect>();
    }
    if (Platform::ParticleEffect* effect = particle.Get())
    {
        SetStartLifetime(effect->lifetime);
    }
}

void ParticleLockAt::OnLateFrame()
{
    Platform::ParticleEffect* effect = particle.Get();
    if (effect == nullptr || !effect->isPlaying())
    {
        NumParticlesAlive = 0;
    }
    Platform::GameObject* to = target.Get();
    if (effect == nullptr || to == nullptr || !effect->isPlaying())
    {
        return;
    }
    const Platform::Vector3 targetWorld = to->transform().position();
    const Platform::Vector3 targetPosition{targetWorld.x, targetWorld.y, posZ};
    Platform::Transform& own = effect->transform();
    const Platform::Vector3 local = own.localPosition();
    // The effect takes the target's z before origin is read, because the particle offsets below
    // are measured from the moved position.
    own.SetLocalPosition({local.x, local.y, targetWorld.z});
    const Platform::Vector3 origin = own.position();

    // The loop edits a copy; the changes reach the effect only through SetParticles at the end.
    std::vector<Platform::ParticleEffect::Particle> buffer = effect->particles();
    const int read = static_cast<int>(buffer.size());
    const float lifetime = effect->lifetime;
    const float dt = Platform::Time::frameTime();
    for (Platform::ParticleEffect::Particle& coin : buffer)
    {
        const float remaining = lifetime - coin.age;
        // Testing lockAtTime > 0 also keeps the division below valid. With lockAtTime 0.5 and
        // startLifetime 2 the branch opens at 1 second left, but t stays 0 until 0.5 is left; at
        // 0.2 left it is 0.6.
        if (remaining < lockAtTime * startLifetime && lockAtTime > 0.0f)
        {
            // Only the last lockAtTime seconds pull it in, harder as it ends.
            const float t = std::clamp((lockAtTime - remaining) / lockAtTime, 0.0f, 1.0f);
            const Platform::Vector3 world = origin + coin.offset;
            // Offsets are relative to origin, so the step is made in world space and turned back.
            // On one axis, from 10 towards 20 with t = 0.6, the coin lands on 16.
            coin.offset = world + (targetPosition - world) * t - origin;
            if (isRotation)
            {
                const Platform::Vector3 d = targetWorld - origin - coin.offset;
                const float heading = std::atan2(-d.y, d.x) * 180.0f / std::numbers::pi_v<float> + deltaAngle;
                // The share is held to 1 at most, so a long frame cannot turn the coin past the
                // heading.
                coin.rotation += (heading - coin.rotation) * std::clamp(t * dt * drift, 0.0f, 1.0f);
            }
            if (Platform::Vector3::Distance(origin + coin.offset, targetWorld) < distanceToKill)
            {
                // Ending its life here also meets the test below, so an arriving coin raises
                // OnEmitDone in the same frame.
                coin.age = lifetime;
            }
        }
        if (lifetime - coin.age <= 0.1f)
        {
            coin.age = lifetime;
            // Raised once for each finishing coin. The argument is the number of particles read
            // this frame, not the number finished.
            OnEmitDone.Raise(read);
        }
    }
    effect->SetParticles(std::move(buffer));
}

int CoinManager::totalCoin()
{
    const UserData* user = DataManager::UserData();
    return user != nullptr ? user->totalCoin() : 0;
}

void CoinManager::SetTotalCoin(int value)
{
    if (UserData* user = DataManager::UserData())
    {
        user->SetTotalCoin(value);
    }
}

UITextNumber* CoinManager::Number()
{
    return instance != nullptr ? instance->number.Get() : nullptr;
}

ParticleLockAt* CoinManager::Particle()
{
    return instance != nullptr ? instance->particle.Get() : nullptr;
}

void CoinManager::Add(int numb, Platform::Transform* fromTrans, Platform::Transform* toTrans)
{
    // Read before the total changes, to give the label its starting number: adding 5 to 100 counts
    // from 100 to 105.
    const int start = totalCoin();
    SetTotalCoin(start + numb);
    UITextNumber* label = Number();
    // A label is found only through instance, so past this check instance is not null.
    if (label == nullptr)
    {
        return;
    }
    // Stops the earlier count, so two animations do not write to the same label.
    instance->counting.Kill();
    // A loss or a zero change shows the new total with no counting time and no coins.
    if (numb <= 0)
    {
        instance->counting = label->DOAnimation(start, totalCoin(), 0.0f, 0.0f, "{0}", nullptr);
        return;
    }
    ParticleLockAt* coins = Particle();
    if (coins != nullptr && fromTrans != nullptr)
    {
        Platform::GameObject* counter = instance->defaultTarget.Get();
        // The caller's target comes first, then the default one. If neither exists, Emit receives
        // null and keeps its previous target.
        Platform::Transform* to =
            toTrans != nullptr ? toTrans : (counter != nullptr ? &counter->transform() : nullptr);
        // One coin more than the amount: adding 5 emits 6.
        coins->Emit(numb + 1, fromTrans, to);
    }
    // The count takes half a coin's life, so a lifetime of 1.2 gives 0.6 seconds. This holds even
    // when no source was given and no coins fly.
    const float time = coins != nullptr ? coins->StartLifetime() * 0.5f : CountWithoutParticles;
    instance->counting = label->DOAnimation(start, totalCoin(), time, 0.0f, "{0}", nullptr);
}

void CoinManager::Test(int numb)
{
    Add(numb);
}

void CoinManager::OnCreate()
{
    instance = this;
    // The listener captures this, so the subscription has to be removed in OnDestroy before the
    // object goes.
    loadedSubscription =
        DataManager::OnLoaded.Add([this](const std::shared_ptr<GameData>&) { DataManager_OnLoaded(); });
}

void CoinManager::OnDestroy()
{
    DataManager::OnLoaded.Remove(loadedSubscription);
    // If a newer manager has already taken the slot, destroying the older one leaves it in place.
    if (instance == this)
    {
        instance = nullptr;
    }
}

void CoinManager::DataManager_OnLoaded()
{
    if (UITextNumber* label = number.Get())
    {
        // A count still running would overwrite the loaded total.
        counting.Kill();
        counting = label->DOAnimation(0, totalCoin(), 0.0f, 0.0f, "{0}", nullptr);
    }
}
