#pragma once
// The show and hide animations of road pieces, one component per animated
// object (on the piece or any of its children), run by the piece's
// AnimManager on the game clock.
//
// - Init() resets an animation (elapsedAnim 0, running only when it loops)
//   and puts its object at the start value; Run() restarts it (elapsedAnim
//   0, running). Deactivating the object stops it.
// - DoUpdate(dt), with t = elapsedAnim / timeAnim (through easingCurve when
//   useEasing; clamped to 0..1):
//   AnimFade    nothing while stopped, without a sprite or when the two
//               alphas are equal; while elapsedAnim < timeAnim alpha follows
//               t; afterwards alpha is alphaAtEnd on every frame and the
//               fade keeps running.
//   AnimSlide   nothing while stopped or when the two positions are equal;
//               while elapsedAnim < timeAnim the local position follows t;
//               afterwards it is positionAtEnd and the slide stops.
//   AnimRotate  nothing while stopped; while elapsedAnim < timeAnim it turns
//               about its own axes by (rotateAtEnd - rotateAtStart) /
//               timeAnim x dt degrees (no easing); afterwards a looping one
//               starts over, a non-looping one is set to rotateAtEnd and stops.
//   Each step adds dt to elapsedAnim after it moves. A timeAnim of 0 or less
//   goes straight to the end value.
#include "gameplay/Controller.h"
#include "platform/math/Curve.h"
#include "platform/math/Math.h"
#include "platform/render/SpriteRenderer.h"

enum class AnimType
{
    // Played when the piece shows.
    In = 0,
    // Played when it hides.
    Out = 1,
    // Gathered but never started by the piece.
    Loop = 2,
};

class AnimController : public Controller
{
public:
    AnimType animType = AnimType::In;
    // Only immediate animations are reset and started by the piece.
    bool immediate = true;
    bool isLoop = false;
    float timeAnim = 0.5f;
    bool useEasing = false;
    Platform::Curve easingCurve = Platform::Curve::Linear(0.0f, 1.0f);
    float elapsedAnim = 0.0f;
    // The inherited isActive: whether the animation is running.

    virtual void Init();
    virtual void Run();
    using Controller::DoUpdate;
    virtual void DoUpdate(float dt) { (void)dt; }

protected:
    void OnDisabled() override;
    // The eased fraction of the animation, clamped to 0..1.
    float Fraction() const;
};

class AnimFade : public AnimController
{
public:
    float alphaAtStart = 1.0f;
    float alphaAtEnd = 1.0f;
    Platform::SpriteRenderer* spriteRenderer = nullptr;

    void Init() override;
    void DoUpdate(float dt) override;

protected:
    // Only fetches the sprite renderer of its object.
    void OnCreate() override;
    void RemapReferences(const Platform::ReferenceMap& map) override { map.Remap(spriteRenderer); }

private:
    void SetAlpha(float alpha);
};

class AnimSlide : public AnimController
{
public:
    Platform::Vector3 positionAtStart = Platform::Vector3::Zero();
    Platform::Vector3 positionAtEnd = Platform::Vector3::Zero();

    void Init() override;
    void DoUpdate(float dt) override;
};

class AnimRotate : public AnimController
{
public:
    // Local Euler angles in degrees.
    Platform::Vector3 rotateAtStart = Platform::Vector3::Zero();
    Platform::Vector3 rotateAtEnd = Platform::Vector3::Zero();

    void Init() override;
    void DoUpdate(float dt) override;
};
