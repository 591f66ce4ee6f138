#pragma once
// A shader hit flash: ShieldHit marks where the damager struck (its
// position in the effect's local space, in the material vector
// "_HitPosition") and lights the effect fully; the intensity then falls by
// the frame time, so the flash fades out in 1 s. The material float
// "_HitIntensity" follows the intensity every frame.
#include "platform/render/Material.h"
#include "platform/scene/Component.h"

#include <memory>

class ShieldEffect : public Platform::Component
{
public:
    static constexpr const char* HitPosition = "_HitPosition";
    static constexpr const char* HitIntensity = "_HitIntensity";

    // The sprite renderer's own material, taken before the first frame.
    std::shared_ptr<Platform::Material> m_Material;
    float m_Intensity = 0.0f;
    // Not used.
    int count = 0;

    void ShieldHit(const Platform::Transform& damager);

protected:
    void OnStart() override;
    void OnFrame() override;
};
