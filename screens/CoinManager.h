#pragma once
// CoinManager: the coin counter, and the one way screens change the player's
// coins. Add writes the profile's coin total (through UserData's setter,
// which may refuse or clamp the change) and counts the label from the old
// total to the new one: at once for a spend or zero, otherwise over half the
// coin particles' lifetime (0.5 s without a particle effect), while one coin
// particle per coin plus one flies from the caller's source to the counter.
// The counter also shows the saved total as soon as the save file is loaded
// (DataManager::OnLoaded). Without a counter or its label the profile still
// changes; without a profile nothing changes.
//
// ParticleLockAt: the homing coin effect on a particle effect. Emit moves the
// effect to the source, faces it towards the target (world up as up), sets
// the emission rate to the count and plays it; NumParticlesAlive counts what
// was emitted since the system last stopped. At activation it takes the
// effect's own lifetime as startLifetime. Each late frame, during the last
// lockAtTime seconds of its life, a particle is pulled onto the target (and
// turned to face it with isRotation); one within distanceToKill of it, or
// with at most 0.1 s to live, dies (raising OnEmitDone).
#include "platform/core/Event.h"
#include "platform/math/Math.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Transform.h"
#include "ui/UITextNumber.h"

class ParticleLockAt : public Platform::Component
{
public:
    // The object the particles fly to.
    Platform::Handle<Platform::GameObject> target;
    // The particle system; the one on the same object when unset.
    Platform::Handle<Platform::ParticleEffect> particle;
    // Speed factor of the turn towards the target.
    float drift = 10.0f;
    // Added to a particle's heading, in degrees.
    float deltaAngle = 90.0f;
    // The last part of a particle's life, in seconds, in which it is pulled
    // to the target.
    float lockAtTime = 1.0f;
    // A particle closer than this to the target dies.
    float distanceToKill = 0.025f;
    bool isRotation = false;
    // The depth given to the target point.
    float posZ = 0.0f;
    // Particles emitted since the system last stopped.
    int NumParticlesAlive = 0;
    // Raised with the number of particles read in a frame; starts with one
    // empty handler.
    Platform::Event<int> OnEmitDone;

    ParticleLockAt();

    float StartLifetime() const { return startLifetime; }
    // startLifetime := value, and the effect's lifetime := that constant.
    void SetStartLifetime(float value);

    // Faces target, moves to from, takes target and emits count.
    void Emit(int count, Platform::Transform* from, Platform::Transform* toTarget);
    // Moves the effect to position, then emits count.
    void Emit(int count, Platform::Vector3 position);
    // Emits count where the effect stands.
    void Emit(int count);

    // The effect's world position := (from's x, from's y, 0); nothing for null.
    void SetTransfromParticle(Platform::Transform* from);
    // target := toTarget; nothing for null.
    void SetTargetTransform(Platform::Transform* toTarget);
    void SetFromPosition(Platform::Vector3 position);
    // Moves the target; nothing without one.
    void SetTargetPosition(Platform::Vector3 position);
    Platform::Transform* GetTransfromParticle() const;
    Platform::Vector3 GetFromPosition() const;
    // The target's world position; zero without a target.
    Platform::Vector3 GetTargetPosition() const;
    Platform::Transform* GetTargetTransform() const;

protected:
    void OnEnabled() override;
    void OnLateFrame() override;

private:
    // Sets the emission rate, counts the particles and plays.
    void Play(int count);

    float startLifetime = 5.0f;
};

class CoinManager : public Platform::Component
{
public:
    // The counting coin label.
    Platform::Handle<UITextNumber> number;
    Platform::Handle<ParticleLockAt> particle;
    // Where coins fly when the caller names no target: the counter.
    Platform::Handle<Platform::GameObject> defaultTarget;

    // The live counter, stored when it is created.
    static CoinManager* instance;

    // The profile's coin total; 0 and no write without a profile.
    static int totalCoin();
    static void SetTotalCoin(int value);
    // The live counter's widgets; null without a counter.
    static UITextNumber* Number();
    static ParticleLockAt* Particle();

    // Adds numb coins (a negative numb spends) and animates the counter;
    // coins fly from fromTrans to toTrans (defaultTarget when null) only
    // when numb > 0 and fromTrans is given.
    static void Add(int numb, Platform::Transform* fromTrans = nullptr,
                    Platform::Transform* toTrans = nullptr);
    // Add(numb) without source or target: a developer aid.
    void Test(int numb);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void DataManager_OnLoaded();

    Platform::EventId loadedSubscription = 0;
    // The running count: a new one replaces it, so an older, slower count
    // never ends on a stale total after a newer one has been shown.
    Platform::Tween counting;
};
