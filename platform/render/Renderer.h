#pragma once
// Renderer: the base of components that draw something at their object's
// place (sprites, 3D texts).
//
// Materials: sharedMaterial is the material as set in the scene, possibly
// shared with other renderers. material() gives this renderer its own copy
// of it on first use (from then on sharedMaterial is that copy too), so
// changing it leaves the other renderers alone; a renderer without a
// material gets a new default one. A renderer copied by Scene::Instantiate
// shares its original's material until it asks for its own.
//
// Renderers with a higher sortingOrder are drawn over those with a lower.
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"

#include <memory>

namespace Platform
{

// An axis-aligned box: its centre and its full size.
struct Bounds
{
    Vector3 center = Vector3::Zero();
    Vector3 size = Vector3::Zero();

    constexpr bool operator==(const Bounds&) const = default;
};

class Renderer : public Component
{
public:
    Renderer() = default;
    Renderer(const Renderer& other);

    std::shared_ptr<Material> sharedMaterial;
    int sortingOrder = 0;

    Material& material();

private:
    // The copy material() made; sharedMaterial set to anything else later
    // means the renderer no longer has its own.
    std::shared_ptr<Material> own;
};

} // namespace Platform
