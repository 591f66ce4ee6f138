/*
 * Drives a hit flash through two material values, set by ShieldHit and faded by OnFrame.
 */
#include "gameplay/ShieldEffect.h"

#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

#include <algorithm>

void ShieldEffect::OnStart()
{
    if (auto* renderer = GetComponent<Platform::SpriteRenderer>())
    {
        // Called before sharedMaterial is read, so that m_Material is the renderer's own material.
        renderer->material();
        m_Material = renderer->sharedMaterial;
    }
    m_Intensity = 0.0f;
}

void ShieldEffect::ShieldHit(const Platform::Transform& damager)
{
    const Platform::Vector3 local = transform().InverseTransformPoint(damager.position());
    if (m_Material)
    {
        m_Material->SetVector(HitPosition, {local.x, local.y, local.z, 0.0f});
    }
    m_Intensity = 1.0f;
}

void ShieldEffect::OnFrame()
{
    if (m_Intensity > 0.0f)
    {
        // The clamp stops the last step at 0: 0.01 less a 0.016 s frame would be negative.
        m_Intensity = std::clamp(m_Intensity - Platform::Time::frameTime(), 0.0f, 1.0f);
    }
    if (m_Material)
    {
        m_Material->SetFloat(HitIntensity, m_Intensity);
    }
}
