#include "platform/desktop/SceneRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/text/Font.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Screen.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/SdlAllocations.h"
#include "tests/support/SoftwareCanvas.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace Platform;
using TestSupport::Rgba;

namespace
{

constexpr int kWidth = 200;
constexpr int kHeight = 300;

class CanvasDrawerTest : public TestSupport::EngineFixture
{
protected:
    CanvasDrawerTest() : canvas(kWidth, kHeight), drawer(canvas.sdl()) { Screen::SetSize(kWidth, kHeight); }
    ~CanvasDrawerTest() override { Screen::Reset(); }

    Canvas& AddCanvas(int sortingOrder)
    {
        auto& object = scene().CreateObject("Canvas");
        auto* root = object.AddComponent<Canvas>();
        root->sortingOrder = sortingOrder;
        root->Refresh();
        return *root;
    }

    template <typename T> T& AddElement(Canvas& parent, Vector2 position, Vector2 size)
    {
        auto& object = scene().CreateObject("Element", &parent.gameObject());
        auto* element = object.AddComponent<T>();
        element->rectTransform().SetSizeDelta(size);
        element->rectTransform().SetAnchoredPosition(position);
        return *element;
    }

    void Draw() { drawer.Draw(scene()); }

    // Takes apart every object, for the next case of a table.
    void ClearScene()
    {
        for (std::size_t i = 0; i < scene().rootCount(); ++i)
        {
            scene().Destroy(scene().GetRoot(i));
        }
        Frames(1);
    }

    TestSupport::SoftwareCanvas canvas;
    SceneRenderer drawer;
};

void ExpectColor(Rgba actual, Rgba expected, int tolerance, const std::string& where)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kBlack{0, 0, 0, 255};

// A 9 x 9 picture: red 3 x 3 corners, green edges, a blue middle.
std::shared_ptr<const Sprite> FramePicture()
{
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 9; ++y)
    {
        for (int x = 0; x < 9; ++x)
        {
            const bool edgeX = x < 3 || x >= 6;
            const bool edgeY = y < 3 || y >= 6;
            const Rgba c = edgeX && edgeY ? kRed : (edgeX || edgeY ? kGreen : kBlue);
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                         static_cast<std::uint8_t>(c.b), 255});
        }
    }
    return Sprite::Create(std::make_shared<Texture>("frame", 9, 9, std::move(pixels)),
                          {0.0f, 0.0f, 9.0f, 9.0f}, {0.5f, 0.5f});
}

using CanvasDrawerImages = CanvasDrawerTest;
using CanvasDrawerOrder = CanvasDrawerTest;
using CanvasDrawerText = CanvasDrawerTest;

} // namespace

TEST_F(CanvasDrawerImages, SlicedImageKeepsItsCornersWhileTheMiddleStretches)
{
    Canvas& root = AddCanvas(0);
    // 90 x 60 at the screen's centre: pixels 55..145 across, 120..180 down.
    auto& image = AddElement<Image>(root, {0.0f, 0.0f}, {90.0f, 60.0f});
    image.sprite = FramePicture();
    image.type = Image::Type::Sliced;
    image.border = Vector4(3.0f, 3.0f, 3.0f, 3.0f);
    Draw();
    EXPECT_EQ(drawer.lastFrame().graphics, 1);
    struct Probe
    {
        int x;
        int y;
        Rgba expected;
        const char* where;
    };
    const Probe sliced[] = {
        {56, 121, kRed, "top-left corner"},
        {143, 121, kRed, "top-right corner"},
        {56, 178, kRed, "bottom-left corner"},
        {143, 178, kRed, "bottom-right corner"},
        {60, 121, kGreen, "top edge past the corner"},
        {56, 125, kGreen, "left edge below the corner"},
        {100, 150, kBlue, "middle"},
        {53, 150, kBlack, "outside"},
    };
    for (const Probe& probe : sliced)
    {
        ExpectColor(canvas.At(probe.x, probe.y), probe.expected, 0, std::string("sliced, ") + probe.where);
    }
    // Drawn whole, the same corner would stretch to 30 x 20 pixels.
    image.type = Image::Type::Simple;
    Draw();
    ExpectColor(canvas.At(60, 121), kRed, 0, "simple, top-left corner stretched");
    ExpectColor(canvas.At(56, 125), kRed, 0, "simple, top-left corner stretched down");
}

TEST_F(CanvasDrawerImages, TiledImageRepeatsThePictureAtItsOwnSize)
{
    Canvas& root = AddCanvas(0);
    // 5 x 3 tiles of the 9 x 9 picture from pixel 79 across and row 163 up,
    // the last column cut to 5 units: its red corner only on the left.
    auto& image = AddElement<Image>(root, {0.0f, 0.0f}, {41.0f, 27.0f});
    image.sprite = FramePicture();
    image.type = Image::Type::Tiled;
    Draw();
    const int left = 79;
    const int bottom = 163;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            const std::string where = "tile " + std::to_string(column) + "," + std::to_string(row);
            ExpectColor(canvas.At(left + 9 * column + 4, bottom - 9 * row - 4), kBlue, 0, where + " middle");
            ExpectColor(canvas.At(left + 9 * column + 1, bottom - 9 * row - 1), kRed, 0, where + " corner");
            ExpectColor(canvas.At(left + 9 * column + 4, bottom - 9 * row - 1), kGreen, 0, where + " edge");
        }
        ExpectColor(canvas.At(left + 36 + 1, bottom - 9 * row - 1), kRed, 0, "cut column's corner");
        ExpectColor(canvas.At(left + 36 + 4, bottom - 9 * row - 4), kBlue, 0, "cut column's middle");
    }
    ExpectColor(canvas.At(left + 36 + 6, 150), kBlack, 0, "past the cut column");
}

TEST_F(CanvasDrawerImages, FilledImageDrawsOnlyItsFilledPart)
{
    Canvas& root = AddCanvas(0);
    auto& image = AddElement<Image>(root, {0.0f, 0.0f}, {100.0f, 40.0f});
    image.type = Image::Type::Filled;
    image.fillMethod = Image::FillMethod::Horizontal;
    image.fillOrigin = 0;
    image.fillAmount = 0.25f;
    image.color = Color(1.0f, 0.0f, 0.0f, 1.0f);
    Draw();
    // Pixels 50..150 across: the left quarter, 50..75, is filled.
    ExpectColor(canvas.At(60, 150), kRed, 0, "inside the filled quarter");
    ExpectColor(canvas.At(90, 150), kBlack, 0, "past the filled quarter");
}

// Graphics placed nowhere sane (a size not a number, an absurd scale) are
// skipped and counted; one scaled to nothing mid-tween draws nothing; the
// rest of the canvas is drawn as ever.
TEST_F(CanvasDrawerImages, GraphicsPlacedNowhereSaneAreSkippedAndCounted)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    Canvas& root = AddCanvas(0);
    auto& sound = AddElement<Graphic>(root, {0.0f, 0.0f}, {40.0f, 40.0f});
    sound.color = Color(0.0f, 1.0f, 0.0f, 1.0f);
    auto& notANumber = AddElement<Image>(root, {0.0f, 0.0f}, {kNaN, 30.0f});
    notANumber.sprite = FramePicture();
    auto& absurd = AddElement<Graphic>(root, {50.0f, 0.0f}, {20.0f, 20.0f});
    absurd.transform().SetLocalScale({1.0e30f, 1.0f, 1.0f});
    auto& flat = AddElement<Image>(root, {0.0f, 60.0f}, {20.0f, 20.0f});
    flat.sprite = FramePicture();
    flat.transform().SetLocalScale({1.0f, 0.0f, 1.0f});
    for (Graphic* red : {static_cast<Graphic*>(&notANumber), &absurd, static_cast<Graphic*>(&flat)})
    {
        red->color = Color(1.0f, 0.0f, 0.0f, 1.0f);
    }
    Draw();
    EXPECT_EQ(drawer.lastFrame().skipped, 2);
    EXPECT_EQ(drawer.lastFrame().graphics, 2);
    ExpectColor(canvas.At(100, 150), kGreen, 0, "the sound graphic");
    ExpectColor(canvas.At(100, 90), kBlack, 0, "the flat image drew nothing");
}

// Paints a mesh from green at its bottom to red at its top, as a gradient
// effect would.
class UpwardsGreenToRed : public VertexEffect
{
public:
    void ModifyMesh(std::vector<UIVertex>& triangles) override
    {
        float bottom = 0.0f;
        float top = 0.0f;
        for (std::size_t i = 0; i < triangles.size(); ++i)
        {
            bottom = i == 0 ? triangles[i].position.y : std::min(bottom, triangles[i].position.y);
            top = i == 0 ? triangles[i].position.y : std::max(top, triangles[i].position.y);
        }
        for (UIVertex& vertex : triangles)
        {
            const float up = (vertex.position.y - bottom) / (top - bottom);
            vertex.color = Color(up, 1.0f - up, 0.0f, 1.0f);
        }
    }
};

// Graphics far larger than the screen are cut to it before the renderer
// sees them: it allocates no more than a few screens' worth whatever their
// size, and the part on the screen keeps its texels and vertex colours.
TEST_F(CanvasDrawerImages, GraphicsFarLargerThanTheScreenAreCutToIt)
{
    // Kept copies may be four screens large.
    const std::size_t fewScreens = 4u * kWidth * kHeight * 4u;
    struct Case
    {
        const char* name;
        float size;
        float turn;
        bool gradient;
    };
    const Case cases[] = {
        {"20000 units a side", 20000.0f, 0.0f, false},
        {"100000 units a side", 100000.0f, 0.0f, false},
        {"a million units a side", 1.0e6f, 0.0f, false},
        {"turned, 20000 units a side", 20000.0f, 30.0f, false},
        {"a gradient, 20000 units a side", 20000.0f, 0.0f, true},
        {"a gradient, turned, a million units a side", 1.0e6f, 30.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearScene();
        Canvas& root = AddCanvas(0);
        auto& huge = AddElement<Graphic>(root, {0.0f, 0.0f}, {c.size, c.size});
        huge.transform().SetLocalEulerAngles({0.0f, 0.0f, c.turn});
        if (c.gradient)
        {
            huge.gameObject().AddComponent<UpwardsGreenToRed>();
        }
        TestSupport::SdlAllocations allocations;
        Draw();
        EXPECT_LE(allocations.largest(), fewScreens);
        EXPECT_EQ(drawer.lastFrame().graphics, 1);
        for (const auto& [x, y] :
             {std::pair{0, 0}, {kWidth - 1, 0}, {kWidth / 2, kHeight / 2}, {0, kHeight - 1}})
        {
            // Half way up the graphic, green and red mix evenly; a pixel
            // 150 rows above the middle is 150 / size further up.
            const float up = 0.5f + (static_cast<float>(kHeight / 2 - y) / c.size);
            const Rgba expected = c.gradient
                                      ? Rgba{static_cast<int>(std::lround(up * 255.0f)),
                                             static_cast<int>(std::lround((1.0f - up) * 255.0f)), 0, 255}
                                      : Rgba{255, 255, 255, 255};
            ExpectColor(canvas.At(x, y), expected, c.turn != 0.0f && c.gradient ? 6 : 2,
                        "at " + std::to_string(x) + "," + std::to_string(y));
        }
    }

    // A picture magnified to 1000 units a texel, its edge between a green
    // texel and the blue middle at the 100th column: it stays there.
    ClearScene();
    Canvas& root = AddCanvas(0);
    auto& image = AddElement<Image>(root, {1500.0f, 0.0f}, {9000.0f, 9000.0f});
    image.sprite = FramePicture();
    TestSupport::SdlAllocations allocations;
    Draw();
    EXPECT_LE(allocations.largest(), fewScreens);
    ExpectColor(canvas.At(98, 150), kGreen, 0, "left of the texels' edge");
    ExpectColor(canvas.At(101, 150), kBlue, 0, "right of it");
}

TEST_F(CanvasDrawerOrder, CanvasesDrawOverTheSceneByOrderWithTheirGroupsOpacity)
{
    auto& cameraObject = scene().CreateObject("Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition({0.0f, 0.0f, -10.0f});
    auto* camera = cameraObject.AddComponent<Camera>();
    camera->orthographic = true;
    camera->backgroundColor = Color::Black();
    auto& spriteObject = scene().CreateObject("Sprite");
    auto* sprite = spriteObject.AddComponent<SpriteRenderer>();
    sprite->sprite = FramePicture();
    sprite->drawMode = SpriteDrawMode::Sliced;
    sprite->size = Vector2(100.0f, 100.0f);
    sprite->sortingOrder = 100;

    // Made first but drawn last by its order.
    Canvas& top = AddCanvas(5);
    auto& red = AddElement<Graphic>(top, {-50.0f, 0.0f}, {40.0f, 40.0f});
    red.color = Color(1.0f, 0.0f, 0.0f, 1.0f);
    Canvas& bottom = AddCanvas(-1);
    auto& green = AddElement<Graphic>(bottom, {-50.0f, 0.0f}, {60.0f, 60.0f});
    green.color = Color(0.0f, 1.0f, 0.0f, 1.0f);
    // A group at half opacity over a white rectangle, over the scene's blue.
    auto& white = AddElement<Graphic>(bottom, {40.0f, 0.0f}, {40.0f, 40.0f});
    white.color = Color::White();
    white.gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    Draw();
    EXPECT_EQ(drawer.lastFrame().graphics, 3);
    ExpectColor(canvas.At(50, 150), kRed, 0, "the higher canvas on top");
    ExpectColor(canvas.At(50 - 25, 150), kGreen, 0, "the lower canvas around it, over the sprite");
    ExpectColor(canvas.At(140, 150), {128, 128, 255, 255}, 2, "half of white over the sprite's blue");

    white.gameObject().SetActive(false);
    bottom.SetEnabled(false);
    Draw();
    EXPECT_EQ(drawer.lastFrame().graphics, 1);
    ExpectColor(canvas.At(50 - 25, 150), kBlue, 0, "a disabled canvas draws nothing");
}

TEST_F(CanvasDrawerText, GlyphsLandInsideTheTextsMeasuredRectangle)
{
    const std::shared_ptr<Font> font = Font::Default();
    Canvas& root = AddCanvas(0);
    auto& text = AddElement<Text>(root, {0.0f, 0.0f}, {180.0f, 120.0f});
    text.text = "Tempo\nTrail jy";
    text.fontSize = 24;
    text.alignment = TextAnchor::MiddleCenter;
    text.color = Color::White();
    Draw();
    ASSERT_EQ(drawer.lastFrame().graphics, 1);

    const TextSize measured = font->MeasureWrapped(text.text, 24, 180.0f);
    const float left = 100.0f - measured.width * 0.5f;
    const float right = 100.0f + measured.width * 0.5f;
    const float top = 150.0f - measured.height * 0.5f;
    const float bottom = 150.0f + measured.height * 0.5f;
    const auto lit = canvas.LitPixels(left, top, right, bottom);
    EXPECT_GT(lit.count, 100) << "the text was drawn";
    EXPECT_EQ(lit.outside, 0);
}

// Rich text is drawn as laid out: each span in its colour and size, the
// tags nowhere, every glyph inside the box the text measures; a truncated
// text draws inside its rectangle whatever its alignment.
TEST_F(CanvasDrawerText, RichTextDrawsItsSpansInTheirColoursAndSizes)
{
    Canvas& root = AddCanvas(0);
    auto& text = AddElement<Text>(root, {0.0f, 0.0f}, {190.0f, 120.0f});
    text.text = "<color=#FF0000>Red</color> <size=40>Big</size>";
    text.fontSize = 20;
    text.alignment = TextAnchor::MiddleCenter;
    text.color = Color::White();
    Draw();
    ASSERT_EQ(drawer.lastFrame().graphics, 1);
    const float width = text.preferredWidth();
    const float height = text.preferredHeight();
    const auto lit = canvas.LitPixels(100.0f - width * 0.5f, 150.0f - height * 0.5f, 100.0f + width * 0.5f,
                                      150.0f + height * 0.5f);
    EXPECT_GT(lit.count, 200);
    EXPECT_EQ(lit.outside, 0) << "no tag was drawn";
    int red = 0;
    int white = 0;
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            const Rgba pixel = canvas.At(x, y);
            red += pixel.r > 200 && pixel.g < 40 && pixel.b < 40 ? 1 : 0;
            white += pixel.r > 200 && pixel.g > 200 && pixel.b > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 30) << "the red span";
    EXPECT_GT(white, 60) << "the big span in the text's own colour";

    // Five lines in a rectangle of two and a half, aligned to the bottom.
    text.text = "one\ntwo\nthree\nfour\nfive";
    text.alignment = TextAnchor::LowerCenter;
    text.rectTransform().SetSizeDelta({190.0f, 2.5f * Font::Default()->Line(20).lineHeight});
    Draw();
    const float half = text.rectTransform().rect().height * 0.5f;
    EXPECT_EQ(canvas.LitPixels(0.0f, 150.0f - half, kWidth, 150.0f + half).outside, 0);
}
