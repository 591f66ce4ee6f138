#pragma once
// UIGradient: a vertex effect that paints a gradient across a UI element.
//
// Whenever the element's mesh is built, each vertex takes t = its place
// between the smallest and largest x (Horizontal) or y (Vertical) of the
// mesh, minus _offset, and its colour becomes BlendColor(vertex colour,
// effectGradient at t), in bytes. An element whose vertices all share one
// coordinate (a span of 0) takes t = -_offset, the gradient's start.
//
// Blend: Override takes the gradient's colour, Add adds it, Multiply
// multiplies component by component; results are clamped to 0..1 as bytes.
#include "platform/math/Gradient.h"
#include "platform/ui/Graphic.h"

#include <vector>

class UIGradient : public Platform::VertexEffect
{
public:
    enum class Type
    {
        Horizontal = 0,
        Vertical = 1,
    };
    enum class Blend
    {
        Override = 0,
        Add = 1,
        Multiply = 2,
    };

    Type gradientType = Type::Horizontal;
    Blend blendMode = Blend::Override;
    float _offset = 0.0f;
    Platform::Gradient effectGradient = DefaultGradient();

    // The bytes (165, 0, 75) at 0 and (200, 25, 25) at 1, full alpha.
    static Platform::Gradient DefaultGradient();
    // A new gradient with first at 0 and last at 1; the effect is unchanged.
    static Platform::Gradient Set(Platform::Color first, Platform::Color last);

    Platform::Color BlendColor(Platform::Color a, Platform::Color b) const;
    // The colours of the first and last colour keys; white without keys.
    Platform::Color colorFirst() const;
    Platform::Color colorLast() const;

    void ModifyMesh(std::vector<Platform::UIVertex>& triangles) override;
};
