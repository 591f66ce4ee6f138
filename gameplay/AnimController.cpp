/*
 * Moves fades, slides and turns along a shared clock, elapsedAnim, gated by isActive. Init and Run
 * rewind that clock, and DoUpdate advances it. Fade and slide work out their value afresh from
 * Fraction on each step, while rotate adds small turns to the rotation already there. A
 * non-looping animation needs Run after Init before its steps have an effect.
 */
#include "gameplay/AnimController.h"

#include "platform/scene/GameObject.h"

#include <algorithm>

void AnimController::Init()
{
    elapsedAnim = 0.0f;
    isActive = isLoop;
}

void AnimController::Run()
{
    elapsedAnim = 0.0f;
    isActive = true;
}

void AnimController::OnDisabled()
{
    isActive = false;
}

float AnimController::Fraction() const
{
    // A zero-length animation is at its end at once.
    float t = timeAnim > 0.0f ? elapsedAnim / timeAnim : 1.0f;
    if (useEasing)
    {
        // The curve receives the raw ratio and the clamp comes after it, so a curve value of 1.2
        // is cut to 1.
        t = easingCurve.Evaluate(t);
    }
    return std::clamp(t, 0.0f, 1.0f);
}

void AnimFade::OnCreate()
{
    spriteRenderer = GetComponent<Platform::SpriteRenderer>();
}

void AnimFade::SetAlpha(float alpha)
{
    spriteRenderer->color.a = alpha;
}

void AnimFade::Init()
{
    AnimController::Init();
    if (spriteRenderer != nullptr && spriteRenderer->sprite)
    {
        SetAlpha(alphaAtStart);
    }
}

void AnimFade::DoUpdate(float dt)
{
    if (!isActive || spriteRenderer == nullptr || !spriteRenderer->sprite || alphaAtStart == alphaAtEnd)
    {
        return;
    }
    if (elapsedAnim < timeAnim)
    {
        // Fading from 1 to 0 over 0.5 s without easing, an elapsedAnim of 0.125 gives a fraction
        // of 0.25 and an alpha of 0.75.
        SetAlpha(alphaAtStart + (alphaAtEnd - alphaAtStart) * Fraction());
        elapsedAnim += dt;
        return;
    }
    SetAlpha(alphaAtEnd);
}

void AnimSlide::Init()
{
    AnimController::Init();
    transform().SetLocalPosition(positionAtStart);
}

void AnimSlide::DoUpdate(float dt)
{
    if (!isActive || positionAtStart == positionAtEnd)
    {
        return;
    }
    if (elapsedAnim < timeAnim)
    {
        transform().SetLocalPosition(Platform::Vector3::Lerp(positionAtStart, positionAtEnd, Fraction()));
        elapsedAnim += dt;
        return;
    }
    transform().SetLocalPosition(positionAtEnd);
    isActive = false;
}

void AnimRotate::Init()
{
    AnimController::Init();
    transform().SetLocalEulerAngles(rotateAtStart);
}

void AnimRotate::DoUpdate(float dt)
{
    if (!isActive)
    {
        return;
    }
    // Keeps the division below sound: elapsedAnim starts at 0, so a timeAnim of 0 or less skips
    // this branch.
    if (elapsedAnim < timeAnim)
    {
        // About the object's own axes: the step applies after the current rotation.
        const Platform::Vector3 step = (rotateAtEnd - rotateAtStart) / timeAnim * dt;
        Platform::Transform& place = transform();
        place.SetLocalRotation(place.localRotation() * Platform::Quaternion::Euler(step));
        elapsedAnim += dt;
        return;
    }
    isActive = isLoop;
    if (isLoop)
    {
        // Only the clock rewinds; the rotation is kept, so each loop turns on from where the last
        // one ended.
        elapsedAnim = 0.0f;
        return;
    }
    transform().SetLocalEulerAngles(rotateAtEnd);
}
