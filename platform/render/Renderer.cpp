/*
 * Gives a renderer its own material on demand, telling whether it has one by comparing its last
 * copy with the material in use.
 */
#include "platform/render/Renderer.h"

namespace Platform
{

// Leaves own null, so the new renderer's first material() call makes a copy instead of handing out
// the original's material.
Renderer::Renderer(const Renderer& other)
    : Component(other), sharedMaterial(other.sharedMaterial), sortingOrder(other.sortingOrder)
{
}

Material& Renderer::material()
{
    if (own == nullptr || own != sharedMaterial)
    {
        own = sharedMaterial != nullptr ? std::make_shared<Material>(*sharedMaterial)
                                        : std::make_shared<Material>();
        sharedMaterial = own;
    }
    return *sharedMaterial;
}

} // namespace Platform
