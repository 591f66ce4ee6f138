#pragma once
// Gradient: colour keys and alpha keys over [0, 1], evaluated at any point.
//
// Evaluate(t) clamps t to [0, 1]; the red, green and blue come from the
// colour keys and the alpha from the alpha keys, each blended linearly
// between the two keys around t (sorted by time) and held flat before the
// first and after the last key. Keys at one time take the later key from
// that time on. Without colour keys the colour is white; without alpha
// keys the alpha is 1. The alpha of a colour key's colour is not used.
#include "platform/math/Math.h"

#include <vector>

namespace Platform
{

struct GradientColorKey
{
    Color color = Color::White();
    float time = 0.0f;

    bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey
{
    float alpha = 1.0f;
    float time = 0.0f;

    bool operator==(const GradientAlphaKey&) const = default;
};

class Gradient
{
public:
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;

    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas)
        : colorKeys(std::move(colors)), alphaKeys(std::move(alphas))
    {
    }

    Color Evaluate(float t) const;
    bool Empty() const { return colorKeys.empty() && alphaKeys.empty(); }

    bool operator==(const Gradient&) const = default;
};

} // namespace Platform
