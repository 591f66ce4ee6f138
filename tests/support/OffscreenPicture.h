#pragma once
// A scene drawn off screen by the desktop renderer into SDL's software
// canvas, with the reads the screen tests make of it: the pixel at a built
// element's centre, the share of an element's pixels that pass a colour
// test, and the picture saved as a PNG next to the test, to be looked at.
#include "platform/desktop/PngFile.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/SoftwareCanvas.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TestSupport
{

class OffscreenPicture
{
public:
    OffscreenPicture(int width, int height)
        : width(width), height(height), picture(width, height), drawer(picture.sdl())
    {
    }

    // Draws the scene; with a name, saves it as <name>.png in the working folder.
    void Draw(Platform::Scene& scene, const std::string& name = "")
    {
        drawer.Draw(scene);
        if (name.empty())
        {
            return;
        }
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4));
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const Rgba pixel = picture.At(x, y);
                const std::size_t at = static_cast<std::size_t>((y * width + x) * 4);
                rgba[at] = static_cast<std::uint8_t>(pixel.r);
                rgba[at + 1] = static_cast<std::uint8_t>(pixel.g);
                rgba[at + 2] = static_cast<std::uint8_t>(pixel.b);
                rgba[at + 3] = 255;
            }
        }
        std::string error;
        EXPECT_TRUE(Platform::WritePngFile(name + ".png", width, height, rgba, error)) << error;
    }

    // The pixel at the centre of a built element (world units under a screen canvas are pixels, y up).
    Rgba CentreOf(const Platform::Component& part) const
    {
        const auto corners = part.gameObject().GetComponent<Platform::RectTransform>()->GetWorldCorners();
        const float x = (corners[0].x + corners[2].x) / 2.0f;
        const float y = (corners[0].y + corners[2].y) / 2.0f;
        return picture.At(static_cast<int>(x), height - 1 - static_cast<int>(y));
    }

    // The share of an element's pixels (its edges left out) that pass a colour test.
    template <typename Test> float ShareOf(const Platform::Component& part, Test test) const
    {
        const auto corners = part.gameObject().GetComponent<Platform::RectTransform>()->GetWorldCorners();
        int passed = 0;
        int all = 0;
        for (int y = static_cast<int>(corners[0].y) + 2; y < static_cast<int>(corners[2].y) - 2; ++y)
        {
            for (int x = static_cast<int>(corners[0].x) + 2; x < static_cast<int>(corners[2].x) - 2; ++x)
            {
                if (x < 0 || y < 0 || x >= width || y >= height)
                {
                    continue;
                }
                passed += test(picture.At(x, height - 1 - y)) ? 1 : 0;
                ++all;
            }
        }
        return all > 0 ? static_cast<float>(passed) / static_cast<float>(all) : 0.0f;
    }

    const int width;
    const int height;

private:
    SoftwareCanvas picture;
    Platform::SceneRenderer drawer;
};

} // namespace TestSupport
