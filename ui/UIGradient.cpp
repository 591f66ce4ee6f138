/*
 * Recolours a UI element's vertices along one axis. ModifyMesh measures the mesh, turns each
 * vertex's place into a fraction, samples effectGradient there and mixes the sample into the
 * vertex's own colour through BlendColor. The static builders make two-key gradients from a start
 * and an end colour.
 */
#include "ui/UIGradient.h"

#include <algorithm>
#include <cmath>

using namespace Platform;

namespace
{

Color Bytes(float r, float g, float b)
{
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
}

// Stored as bytes, as a mesh's vertex colours are.
float ToByte(float value)
{
    // Clamping also catches sums above 1 from the Add blend. 0.5 becomes 127.5, rounds to 128 and
    // returns as about 0.502.
    return std::round(std::clamp(value, 0.0f, 1.0f) * 255.0f) / 255.0f;
}

} // namespace

Gradient UIGradient::DefaultGradient()
{
    return Gradient({{Bytes(165.0f, 0.0f, 75.0f), 0.0f}, {Bytes(200.0f, 25.0f, 25.0f), 1.0f}},
                    {{1.0f, 0.0f}, {1.0f, 1.0f}});
}

Gradient UIGradient::Set(Color first, Color last)
{
    return Gradient({{first, 0.0f}, {last, 1.0f}}, {{first.a, 0.0f}, {last.a, 1.0f}});
}

Color UIGradient::BlendColor(Color a, Color b) const
{
    switch (blendMode)
    {
    case Blend::Add:
        return a + b;
    case Blend::Multiply:
        return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
    case Blend::Override:
        break;
    }
    return b;
}

Color UIGradient::colorFirst() const
{
    return effectGradient.colorKeys.empty() ? Color::White() : effectGradient.colorKeys.front().color;
}

Color UIGradient::colorLast() const
{
    return effectGradient.colorKeys.empty() ? Color::White() : effectGradient.colorKeys.back().color;
}

void UIGradient::ModifyMesh(std::vector<UIVertex>& triangles)
{
    if (!enabled || !isActiveAndEnabled() || triangles.empty())
    {
        return;
    }
    const bool horizontal = gradientType == Type::Horizontal;
    // Seeding from the first vertex relies on the empty mesh having returned above.
    float low = horizontal ? triangles.front().position.x : triangles.front().position.y;
    float high = low;
    for (const UIVertex& vertex : triangles)
    {
        const float coordinate = horizontal ? vertex.position.x : vertex.position.y;
        low = std::min(low, coordinate);
        high = std::max(high, coordinate);
    }
    const float span = high - low;
    for (UIVertex& vertex : triangles)
    {
        const float coordinate = horizontal ? vertex.position.x : vertex.position.y;
        // A flat element has no span to divide by: it takes the start.
        const float t = (span > 0.0f ? (coordinate - low) / span : 0.0f) - _offset;
        // With low 10, high 30 and a coordinate of 15, the fraction is 0.25; an _offset of 0.1
        // moves the sample to 0.15.
        const Color blended = BlendColor(vertex.color, effectGradient.Evaluate(t));
        vertex.color = Color(ToByte(blended.r), ToByte(blended.g), ToByte(blended.b), ToByte(blended.a));
    }
}
