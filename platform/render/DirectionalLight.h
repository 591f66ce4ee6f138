#pragma once
// DirectionalLight: light from far away along its object's local +z axis,
// with the shadows it casts (the quality settings switch them by level).
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace Platform
{

enum class LightShadows
{
    None = 0,
    Hard = 1,
    Soft = 2,
};

enum class ShadowResolution
{
    Low = 0,
    Medium = 1,
    High = 2,
    VeryHigh = 3,
};

class DirectionalLight : public Component
{
public:
    Color color = Color::White();
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    ShadowResolution shadowResolution = ShadowResolution::Medium;
};

} // namespace Platform
