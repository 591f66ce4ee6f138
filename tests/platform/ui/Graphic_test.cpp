#include "tests/support/UIFixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using Platform::Color;
using Platform::Image;
using Platform::RectTransform;
using Platform::UIVertex;
using Platform::Vector2;

namespace
{

class GraphicMesh : public TestSupport::UIFixture
{
protected:
    static float MaxX(const std::vector<UIVertex>& mesh)
    {
        float result = -1e9f;
        for (const UIVertex& vertex : mesh)
        {
            result = std::max(result, vertex.position.x);
        }
        return result;
    }
    // The area the triangles cover (they never overlap).
    static float Area(const std::vector<UIVertex>& mesh)
    {
        float total = 0.0f;
        for (std::size_t i = 0; i + 2 < mesh.size(); i += 3)
        {
            const auto& a = mesh[i].position;
            const auto& b = mesh[i + 1].position;
            const auto& c = mesh[i + 2].position;
            total += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        }
        return total;
    }
    static float MaxY(const std::vector<UIVertex>& mesh)
    {
        float result = -1e9f;
        for (const UIVertex& vertex : mesh)
        {
            result = std::max(result, vertex.position.y);
        }
        return result;
    }
};

// Paints the upper half of a mesh red, as a gradient would.
class UpperHalfRed : public Platform::VertexEffect
{
public:
    void ModifyMesh(std::vector<UIVertex>& triangles) override
    {
        for (UIVertex& vertex : triangles)
        {
            if (vertex.position.y > 0.0f)
            {
                vertex.color = Color(1.0f, 0.0f, 0.0f, vertex.color.a);
            }
        }
    }
};

} // namespace

TEST_F(GraphicMesh, FilledImagesCoverTheirShare)
{
    RectTransform& rect = Element("Bar", {200.0f, 100.0f});
    auto* image = rect.gameObject().AddComponent<Image>();
    EXPECT_EQ(image->GenerateMesh().size(), 6u);
    image->type = Image::Type::Filled;

    image->fillMethod = Image::FillMethod::Horizontal;
    image->fillAmount = 0.25f;
    EXPECT_FLOAT_EQ(MaxX(image->GenerateMesh()), -100.0f + 50.0f);
    image->fillMethod = Image::FillMethod::Vertical;
    image->fillAmount = 1.5f;
    EXPECT_FLOAT_EQ(MaxY(image->GenerateMesh()), 50.0f);
    image->fillAmount = 0.0f;
    EXPECT_TRUE(image->GenerateMesh().empty());

    // Half a circle clockwise from the bottom covers the left half.
    image->fillMethod = Image::FillMethod::Radial360;
    image->fillOrigin = 0;
    image->fillAmount = 0.5f;
    EXPECT_NEAR(MaxX(image->GenerateMesh()), 0.0f, 1e-3f);

    // Radial fills cover their share of the 200 x 100 area, corners included.
    struct Case
    {
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        float area;
    };
    const std::vector<Case> cases = {
        {Image::FillMethod::Radial360, 0, true, 0.25f, 5000.0f},
        {Image::FillMethod::Radial360, 0, true, 1.0f, 20000.0f},
        {Image::FillMethod::Radial360, 3, false, 0.375f, 7500.0f},
        {Image::FillMethod::Radial180, 0, false, 0.5f, 10000.0f},
        {Image::FillMethod::Radial180, 2, true, 1.0f, 20000.0f},
        {Image::FillMethod::Radial90, 0, false, 0.5f, 10000.0f},
        {Image::FillMethod::Radial90, 2, true, 1.0f, 20000.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.method) * 100 + c.origin * 10 + static_cast<int>(c.amount * 8.0f));
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->fillAmount = c.amount;
        EXPECT_NEAR(Area(image->GenerateMesh()), c.area, 1.0f);
    }
}

TEST_F(GraphicMesh, ColourTintGroupAlphaAndEffectsReachTheMesh)
{
    RectTransform& panel = Element("Panel", {300.0f, 300.0f});
    panel.gameObject().AddComponent<Platform::CanvasGroup>()->alpha = 0.5f;
    RectTransform& rect = Element("Image", {100.0f, 100.0f}, {0.0f, 0.0f}, &panel);
    rect.gameObject().AddComponent<Platform::CanvasGroup>()->alpha = 0.5f;
    auto* image = rect.gameObject().AddComponent<Image>();
    image->color = Color(0.0f, 1.0f, 0.0f, 0.8f);
    image->tint = Color(0.5f, 0.5f, 0.5f, 1.0f);
    rect.gameObject().AddComponent<UpperHalfRed>();

    const std::vector<UIVertex> mesh = image->GenerateMesh();
    ASSERT_EQ(mesh.size(), 6u);
    for (const UIVertex& vertex : mesh)
    {
        EXPECT_FLOAT_EQ(vertex.color.a, 0.8f * 0.25f);
        const Color expected =
            vertex.position.y > 0.0f ? Color(1.0f, 0.0f, 0.0f, 0.2f) : Color(0.0f, 0.5f, 0.0f, 0.2f);
        EXPECT_FLOAT_EQ(vertex.color.r, expected.r);
        EXPECT_FLOAT_EQ(vertex.color.g, expected.g);
    }
}

TEST_F(GraphicMesh, TextIsMeasuredWithTheRealFonts)
{
    RectTransform& rect = Element("Label", {1000.0f, 100.0f});
    auto* text = rect.gameObject().AddComponent<Platform::Text>();
    text->fontSize = 32;
    text->text = "你好世界";
    // Four ideographs of the CJK font, each about one em wide.
    const float wide = text->preferredWidth();
    EXPECT_GT(wide, 4.0f * 32.0f * 0.8f);
    EXPECT_LT(wide, 4.0f * 32.0f * 1.2f);
    EXPECT_EQ(text->GenerateMesh().size(), 4u * 6u);

    // Latin and CJK in one string fall back glyph by glyph.
    text->text = "Go 你好";
    EXPECT_GT(text->preferredWidth(), 2.0f * 32.0f * 0.8f + 32.0f * 0.6f);

    // Wrapped to a narrow rectangle the text needs more lines.
    text->text = "你好世界你好世界";
    const float oneLine = text->preferredHeight();
    rect.SetSizeDelta({100.0f, 100.0f});
    EXPECT_GT(text->preferredHeight(), 2.0f * oneLine);
    text->horizontalOverflow = Platform::HorizontalWrapMode::Overflow;
    EXPECT_FLOAT_EQ(text->preferredHeight(), oneLine);
}
