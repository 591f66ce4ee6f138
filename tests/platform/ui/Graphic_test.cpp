#include "tests/support/UIFixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

using Platform::Color;
using Platform::Image;
using Platform::RectTransform;
using Platform::UIVertex;
using Platform::Vector2;
using Platform::Vector4;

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
    // A picture of width x height pixels, all of it.
    static std::shared_ptr<const Platform::Sprite> Picture(int width, int height)
    {
        auto texture = std::make_shared<Platform::Texture>(
            "picture", width, height,
            std::vector<std::uint8_t>(static_cast<std::size_t>(width * height) * 4, 255));
        return Platform::Sprite::Create(
            texture, {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)}, {0.5f, 0.5f});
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

// The glyphs with a box (those a text draws as quads) of a plain text.
std::size_t GlyphQuads(const Platform::Font& font, const std::string& text, int size)
{
    std::size_t quads = 0;
    for (const Platform::TextLine& line : font.Layout(text, size).lines)
    {
        for (const Platform::PlacedGlyph& placed : line.glyphs)
        {
            const Platform::GlyphMetrics box = font.Metrics(placed.glyph, size);
            quads += box.width > 0 && box.height > 0 ? 1 : 0;
        }
    }
    return quads;
}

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

// Values that are not numbers build no vertex that is not one: a fill
// amount fills nothing, a border is none.
TEST_F(GraphicMesh, ImageValuesThatAreNotNumbersBuildFiniteMeshes)
{
    RectTransform& rect = Element("Bar", {200.0f, 100.0f});
    auto* image = rect.gameObject().AddComponent<Image>();
    image->sprite = Picture(10, 10);
    const auto finite = [](const std::vector<UIVertex>& mesh)
    {
        return std::all_of(mesh.begin(), mesh.end(),
                           [](const UIVertex& vertex)
                           {
                               return std::isfinite(vertex.position.x) && std::isfinite(vertex.position.y) &&
                                      std::isfinite(vertex.uv.x) && std::isfinite(vertex.uv.y);
                           });
    };
    image->type = Image::Type::Filled;
    image->fillAmount = std::nanf("");
    for (const auto method :
         {Image::FillMethod::Horizontal, Image::FillMethod::Vertical, Image::FillMethod::Radial90,
          Image::FillMethod::Radial180, Image::FillMethod::Radial360})
    {
        image->fillMethod = method;
        EXPECT_TRUE(image->GenerateMesh().empty()) << static_cast<int>(method);
    }
    image->border = Vector4(std::nanf(""), 2.0f, -3.0f, std::numeric_limits<float>::infinity());
    for (const auto type : {Image::Type::Sliced, Image::Type::Tiled})
    {
        image->type = type;
        const std::vector<UIVertex> mesh = image->GenerateMesh();
        EXPECT_FALSE(mesh.empty());
        EXPECT_TRUE(finite(mesh)) << static_cast<int>(type);
        EXPECT_NEAR(Area(mesh), 200.0f * 100.0f, 1.0f) << static_cast<int>(type);
    }
}

// A tiled image repeats its picture at the picture's own size in units from
// its bottom-left corner, the last row and column cut with their texture
// coordinates; with borders, the corners keep their size, the edges repeat
// along their length and the middle both ways.
TEST_F(GraphicMesh, TiledImagesRepeatThePictureAtItsOwnSize)
{
    RectTransform& rect = Element("Floor", {35.0f, 50.0f});
    auto* image = rect.gameObject().AddComponent<Image>();
    image->sprite = Picture(10, 20);
    image->type = Image::Type::Tiled;
    std::vector<UIVertex> mesh = image->GenerateMesh();
    // 3.5 tiles across, 2.5 up: four columns, three rows.
    ASSERT_EQ(mesh.size(), 4u * 3u * 6u);
    EXPECT_NEAR(Area(mesh), 35.0f * 50.0f, 1e-2f);
    // The first tile from the bottom-left corner, whole; the top-right one,
    // half of the picture both ways.
    const auto tile = [&mesh](std::size_t index)
    {
        // The quad's bottom-left and top-right corners.
        return std::pair{mesh[index * 6], mesh[index * 6 + 2]};
    };
    const auto [firstLow, firstHigh] = tile(0);
    EXPECT_FLOAT_EQ(firstLow.position.x, -17.5f);
    EXPECT_FLOAT_EQ(firstLow.position.y, -25.0f);
    EXPECT_FLOAT_EQ(firstHigh.position.x, -7.5f);
    EXPECT_FLOAT_EQ(firstHigh.position.y, -5.0f);
    EXPECT_FLOAT_EQ(firstLow.uv.x, 0.0f);
    EXPECT_FLOAT_EQ(firstHigh.uv.x, 1.0f);
    EXPECT_FLOAT_EQ(firstHigh.uv.y, 1.0f);
    const auto [lastLow, lastHigh] = tile(11);
    EXPECT_FLOAT_EQ(lastLow.position.x, 12.5f);
    EXPECT_FLOAT_EQ(lastLow.position.y, 15.0f);
    EXPECT_FLOAT_EQ(lastHigh.position.x, 17.5f);
    EXPECT_FLOAT_EQ(lastHigh.position.y, 25.0f);
    EXPECT_FLOAT_EQ(lastHigh.uv.x, 0.5f);
    EXPECT_FLOAT_EQ(lastHigh.uv.y, 0.5f);

    // Borders of 2 of a 10 x 10 picture over 30 x 30: four corners, four
    // edges of five tiles of the picture's 6-unit middle, and 5 x 5 tiles in
    // the middle.
    image->sprite = Picture(10, 10);
    image->border = Vector4(2.0f, 2.0f, 2.0f, 2.0f);
    rect.SetSizeDelta({30.0f, 30.0f});
    mesh = image->GenerateMesh();
    EXPECT_EQ(mesh.size(), (4u + 4u * 5u + 25u) * 6u);
    EXPECT_NEAR(Area(mesh), 900.0f, 1e-2f);

    // A one-pixel picture over a huge rectangle grows its tiles instead of
    // building a mesh of a hundred million quads; a long thin one too.
    image->sprite = Picture(1, 1);
    image->border = Vector4(0.0f, 0.0f, 0.0f, 0.0f);
    for (const Vector2 size : {Vector2(10000.0f, 10000.0f), Vector2(1.0e7f, 3.0f)})
    {
        rect.SetSizeDelta(size);
        mesh = image->GenerateMesh();
        EXPECT_LE(mesh.size(), 16384u * 6u);
        // Summed in floats, the area drifts a little.
        EXPECT_NEAR(Area(mesh), size.x * size.y, size.x * size.y * 2e-3f);
    }

    // Without a picture it is one plain rectangle.
    image->sprite.reset();
    EXPECT_EQ(image->GenerateMesh().size(), 6u);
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

// Truncated text keeps every line it draws inside its rectangle, whatever
// the alignment: the lines that fit whole, from the first, aligned as a
// block; Overflow draws them all.
TEST_F(GraphicMesh, TruncatedTextKeepsEveryLineInsideItsRectangle)
{
    const std::shared_ptr<Platform::Font> font = Platform::Font::Default();
    const float lineHeight = font->Line(20).lineHeight;
    // Room for two and a half lines of five.
    RectTransform& rect = Element("Label", {400.0f, lineHeight * 2.5f});
    auto* text = rect.gameObject().AddComponent<Platform::Text>();
    text->fontSize = 20;
    text->text = "one\ntwo\nthree\nfour\nfive";
    const std::size_t firstTwo = GlyphQuads(*font, "one\ntwo", 20);
    for (int anchor = 0; anchor < 9; ++anchor)
    {
        SCOPED_TRACE(anchor);
        text->alignment = static_cast<Platform::TextAnchor>(anchor);
        text->verticalOverflow = Platform::VerticalWrapMode::Truncate;
        const std::vector<UIVertex> mesh = text->GenerateMesh();
        EXPECT_EQ(mesh.size(), firstTwo * 6u);
        for (const UIVertex& vertex : mesh)
        {
            EXPECT_GE(vertex.position.y, -lineHeight * 1.25f);
            EXPECT_LE(vertex.position.y, lineHeight * 1.25f);
        }
        text->verticalOverflow = Platform::VerticalWrapMode::Overflow;
        EXPECT_EQ(text->GenerateMesh().size(), GlyphQuads(*font, text->text, 20) * 6u);
    }
    // Too low for one line: nothing is drawn.
    text->verticalOverflow = Platform::VerticalWrapMode::Truncate;
    rect.SetSizeDelta({400.0f, lineHeight * 0.9f});
    EXPECT_TRUE(text->GenerateMesh().empty());
}

// Rich text: the tags are markup, not characters; a coloured span takes its
// colour with the text colour's alpha, a sized span its size, and the text
// measures what is drawn. Switched off, the tags are text.
TEST_F(GraphicMesh, RichTextColoursAndSizesItsSpansAndMeasuresWhatIsDrawn)
{
    const std::shared_ptr<Platform::Font> font = Platform::Font::Default();
    RectTransform& rect = Element("Label", {1000.0f, 200.0f});
    auto* text = rect.gameObject().AddComponent<Platform::Text>();
    text->fontSize = 20;
    text->color = Color(1.0f, 1.0f, 1.0f, 0.5f);
    text->text = "<color=#FF0000>Tempo</color> Trail";
    EXPECT_FLOAT_EQ(text->preferredWidth(), font->Measure("Tempo Trail", 20).width);
    std::vector<UIVertex> mesh = text->GenerateMesh();
    ASSERT_EQ(mesh.size(), 10u * 6u);
    for (std::size_t i = 0; i < mesh.size(); ++i)
    {
        const Color expected = i < 5 * 6 ? Color(1.0f, 0.0f, 0.0f, 0.5f) : Color(1.0f, 1.0f, 1.0f, 0.5f);
        EXPECT_FLOAT_EQ(mesh[i].color.r, expected.r) << i;
        EXPECT_FLOAT_EQ(mesh[i].color.g, expected.g) << i;
        EXPECT_FLOAT_EQ(mesh[i].color.a, expected.a) << i;
    }

    // A colour's own alpha; a size of its own, the line as tall as it.
    text->text = "<color=#00FF0080><size=40>A</size></color>a";
    mesh = text->GenerateMesh();
    ASSERT_EQ(mesh.size(), 2u * 6u);
    EXPECT_NEAR(mesh[0].color.a, 0.5f * 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(mesh[6].color.g, 1.0f);
    const float tall = mesh[2].position.y - mesh[0].position.y;
    const float small = mesh[8].position.y - mesh[6].position.y;
    EXPECT_GT(tall, small * 1.5f);
    EXPECT_FLOAT_EQ(text->preferredHeight(), font->Line(40).lineHeight);

    text->supportRichText = false;
    EXPECT_FLOAT_EQ(text->preferredWidth(), font->Measure(text->text, 20).width);
    EXPECT_EQ(text->GenerateMesh().size(), GlyphQuads(*font, text->text, 20) * 6u);
}
