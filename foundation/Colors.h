#pragma once
// The colour palette asset: entries of accent, foreground and background
// colours. Nothing in the game reads it yet; it is kept as scene data.
#include "platform/math/Math.h"

#include <memory>
#include <vector>

struct ColorData
{
    Platform::Color accentColor;
    Platform::Color foregroundColor;
    Platform::Color backgroundColor;

    ColorData() = default;
    ColorData(Platform::Color accent, Platform::Color foreground, Platform::Color background)
        : accentColor(accent), foregroundColor(foreground), backgroundColor(background)
    {
    }
};

class Colors
{
public:
    // Accent (0, 255, 255, 255), foreground (255, 255, 255, 200), background
    // (25, 75, 128, 255), as 8-bit RGBA.
    ColorData defaultColor{Platform::Color(0.0f, 1.0f, 1.0f, 1.0f),
                           Platform::Color(1.0f, 1.0f, 1.0f, 200.0f / 255.0f),
                           Platform::Color(25.0f / 255.0f, 75.0f / 255.0f, 128.0f / 255.0f, 1.0f)};

    // The list, made with defaultColor as its only entry when missing.
    std::vector<ColorData>& List()
    {
        if (list == nullptr)
        {
            list = std::make_unique<std::vector<ColorData>>(std::vector<ColorData>{defaultColor});
        }
        return *list;
    }
    void SetList(std::vector<ColorData> value)
    {
        list = std::make_unique<std::vector<ColorData>>(std::move(value));
    }

private:
    std::unique_ptr<std::vector<ColorData>> list;
};
