#include "platform/desktop/PngFile.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/text/Font.h"
#include "platform/ui/Screen.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RoadScene.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/SdlAllocations.h"
#include "tests/support/SoftwareCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace Platform;
using TestSupport::Rgba;

namespace
{

constexpr int kWidth = 90;
constexpr int kHeight = 160;
const Color kBackground(0.0f, 0.0f, 1.0f, 1.0f);

std::shared_ptr<const Sprite> SolidSprite(Rgba rgba, int side)
{
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < side * side; ++i)
    {
        pixels.insert(pixels.end(), {static_cast<std::uint8_t>(rgba.r), static_cast<std::uint8_t>(rgba.g),
                                     static_cast<std::uint8_t>(rgba.b), static_cast<std::uint8_t>(rgba.a)});
    }
    auto texture = std::make_shared<Texture>("solid", side, side, std::move(pixels));
    const float size = static_cast<float>(side);
    return Sprite::Create(texture, {0.0f, 0.0f, size, size}, {0.5f, 0.5f});
}

class SceneRendererTest : public TestSupport::EngineFixture
{
protected:
    SceneRendererTest() : canvas(kWidth, kHeight), drawer(canvas.sdl()) {}

    Camera& AddCamera(bool orthographic, Vector3 position, Vector3 euler = Vector3::Zero())
    {
        auto& object = scene().CreateObject("Camera");
        object.SetTag("MainCamera");
        object.transform().SetPosition(position);
        object.transform().SetEulerAngles(euler);
        auto* camera = object.AddComponent<Camera>();
        camera->orthographic = orthographic;
        camera->backgroundColor = kBackground;
        return *camera;
    }

    SpriteRenderer& AddSprite(Vector3 position, Rgba rgba, int pixels = 10)
    {
        auto& object = scene().CreateObject("Sprite");
        object.transform().SetPosition(position);
        auto* sprite = object.AddComponent<SpriteRenderer>();
        sprite->sprite = SolidSprite(rgba, pixels);
        return *sprite;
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

    // The SDL pixel (row from the top) a world point projects to.
    static void Project(const Camera& camera, Vector3 world, int& x, int& y)
    {
        const Vector3 screen = camera.WorldToScreenPoint(world, kWidth, kHeight);
        x = static_cast<int>(std::floor(screen.x));
        y = static_cast<int>(std::floor(kHeight - screen.y));
    }

    TestSupport::SoftwareCanvas canvas;
    SceneRenderer drawer;
};

void ExpectColor(Rgba actual, Rgba expected, int tolerance, const char* where)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

// The pixels of a 540 x 960 frame a with no pixel of frame b at most a pixel
// away within tolerance (the channels' differences summed): what a shift of
// a pixel, as SDL's rounding of corners gives, does not explain.
template <typename FrameA, typename FrameB> int PixelsMoved(FrameA a, FrameB b, int tolerance)
{
    int moved = 0;
    for (int y = 0; y < 960; ++y)
    {
        for (int x = 0; x < 540; ++x)
        {
            const Rgba here = a(x, y);
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
            {
                for (int dx = -1; dx <= 1 && !found; ++dx)
                {
                    const Rgba there = b(std::clamp(x + dx, 0, 539), std::clamp(y + dy, 0, 959));
                    found = std::abs(here.r - there.r) + std::abs(here.g - there.g) +
                                std::abs(here.b - there.b) <=
                            tolerance;
                }
            }
            moved += found ? 0 : 1;
        }
    }
    return moved;
}

const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};

using SceneRendererProjection = SceneRendererTest;
using SceneRendererOrder = SceneRendererTest;
using SceneRendererCulling = SceneRendererTest;
using SceneRendererText = SceneRendererTest;

} // namespace

TEST_F(SceneRendererProjection, SpriteLandsOnItsProjectedPixelInBothProjections)
{
    struct Case
    {
        const char* name;
        bool orthographic;
        Vector3 cameraPosition;
        Vector3 cameraEuler;
        Vector3 spritePosition;
    };
    const Case cases[] = {
        {"orthographic, centred", true, {0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {"orthographic, off centre", true, {1.0f, 2.0f, -10.0f}, {0.0f, 0.0f, 0.0f}, {-1.0f, 4.0f, 0.0f}},
        {"perspective, centred", false, {0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {"perspective, off centre and far",
         false,
         {0.0f, 0.0f, -10.0f},
         {0.0f, 0.0f, 0.0f},
         {1.5f, -3.0f, 5.0f}},
        {"perspective, looking down at the road",
         false,
         {0.0f, 6.0f, -8.0f},
         {30.0f, 0.0f, 0.0f},
         {1.0f, 0.0f, 4.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearScene();
        Camera& camera = AddCamera(c.orthographic, c.cameraPosition, c.cameraEuler);
        SpriteRenderer& sprite = AddSprite(c.spritePosition, kRed, 50);
        sprite.transform().SetRotation(camera.transform().rotation());
        Draw();
        ASSERT_EQ(drawer.lastFrame().drawn, 1);

        int x = 0;
        int y = 0;
        Project(camera, c.spritePosition, x, y);
        ExpectColor(canvas.At(x, y), kRed, 0, "at the projected centre");
        // The sprite is 0.5 units a side: its projected corners bound it.
        const Transform& place = sprite.transform();
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        Project(camera, place.TransformPoint({-0.25f, 0.25f, 0.0f}), left, top);
        Project(camera, place.TransformPoint({0.25f, -0.25f, 0.0f}), right, bottom);
        ExpectColor(canvas.At(std::max(left - 2, 0), y), kBlue, 0, "left of the sprite");
        ExpectColor(canvas.At(std::min(right + 2, kWidth - 1), y), kBlue, 0, "right of the sprite");
        ExpectColor(canvas.At(x, std::max(top - 2, 0)), kBlue, 0, "above the sprite");
        ExpectColor(canvas.At(x, std::min(bottom + 2, kHeight - 1)), kBlue, 0, "below the sprite");
    }
}

TEST_F(SceneRendererProjection, PlayedParticlesLandWhereTheyProjectFacingTheCamera)
{
    struct Case
    {
        const char* name;
        bool orthographic;
        Vector3 cameraPosition;
        Vector3 cameraEuler;
    };
    const Case cases[] = {
        {"orthographic", true, {0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f}},
        {"perspective, looking down at the road", false, {0.0f, 6.0f, -8.0f}, {30.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearScene();
        Camera& camera = AddCamera(c.orthographic, c.cameraPosition, c.cameraEuler);
        auto& object = scene().CreateObject("Sparks");
        object.transform().SetPosition({1.0f, 0.5f, 2.0f});
        auto* effect = object.AddComponent<ParticleEffect>();
        // One red square flying straight up the object's y axis at 3 units a
        // second, falling back at 6.
        effect->burst = 1;
        effect->duration = 0.0f;
        effect->lifetime = 1.0f;
        effect->coneAngle = 0.0f;
        effect->minSpeed = effect->maxSpeed = 3.0f;
        effect->gravity = {0.0f, -6.0f, 0.0f};
        effect->startSize = effect->endSize = 0.5f;
        effect->startColor = effect->endColor = {1.0f, 0.0f, 0.0f, 1.0f};
        Draw();
        EXPECT_EQ(drawer.lastFrame().drawn, 0) << "nothing before Play";

        effect->Play();
        Frames(15);
        ASSERT_EQ(effect->particles().size(), 1U);
        Draw();
        ASSERT_EQ(drawer.lastFrame().drawn, 1);
        const Vector3 place = object.transform().position() + effect->particles().front().offset;
        EXPECT_GT(effect->particles().front().offset.y, 0.5f) << "it has flown";
        int x = 0;
        int y = 0;
        Project(camera, place, x, y);
        ExpectColor(canvas.At(x, y), kRed, 0, "at the particle's projected place");
        // A square of 0.5 units facing the camera: its corners along the
        // camera's own axes bound it.
        const Quaternion facing = camera.transform().rotation();
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        Project(camera, place + facing * Vector3{-0.25f, 0.25f, 0.0f}, left, top);
        Project(camera, place + facing * Vector3{0.25f, -0.25f, 0.0f}, right, bottom);
        const auto lit = canvas.LitPixels(static_cast<float>(left), static_cast<float>(top),
                                          static_cast<float>(right + 1), static_cast<float>(bottom + 1));
        EXPECT_GT(lit.count, 20);
        EXPECT_EQ(lit.outside, 0);

        Frames(60);
        Draw();
        EXPECT_EQ(drawer.lastFrame().drawn, 0) << "its life is over";
        ExpectColor(canvas.At(x, y), kBlue, 0, "nothing left");
    }
}

TEST_F(SceneRendererProjection, TiledAndFlippedSpritesMapTheirTexture)
{
    AddCamera(true, {0.0f, 0.0f, -10.0f});
    // A 2 x 1 picture: red on the left, green on the right.
    auto texture =
        std::make_shared<Texture>("halves", 2, 1, std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255});
    SpriteRenderer& sprite = AddSprite({0.0f, 0.0f, 0.0f}, kRed);
    sprite.sprite = Sprite::Create(texture, {0.0f, 0.0f, 2.0f, 1.0f}, {0.5f, 0.5f});
    // A camera 10 units high over 160 pixels: 16 pixels a unit.
    sprite.transform().SetLocalScale({100.0f, 100.0f, 1.0f});
    Draw();
    ExpectColor(canvas.At(45 - 8, 80), kRed, 0, "simple, left half");
    ExpectColor(canvas.At(45 + 8, 80), kGreen, 0, "simple, right half");

    sprite.flipX = true;
    Draw();
    ExpectColor(canvas.At(45 - 8, 80), kGreen, 0, "flipped, left half");
    ExpectColor(canvas.At(45 + 8, 80), kRed, 0, "flipped, right half");

    // Tiled over four picture widths: red, green, red, green from the left.
    sprite.flipX = false;
    sprite.drawMode = SpriteDrawMode::Tiled;
    sprite.size = Vector2(0.08f, 0.01f);
    Draw();
    const Rgba expected[] = {kRed, kGreen, kRed, kGreen, kRed, kGreen, kRed, kGreen};
    for (int i = 0; i < 8; ++i)
    {
        // Each texture pixel is 0.01 units, 16 screen pixels at this scale.
        ExpectColor(canvas.At(45 - 64 + 8 + i * 16, 80), expected[i], 0, "tiled");
    }
}

TEST_F(SceneRendererOrder, SortingOrderThenDepthThenSceneOrderDecideWhatIsOnTop)
{
    struct Case
    {
        const char* name;
        int firstOrder;
        float firstZ;
        int secondOrder;
        float secondZ;
        Rgba onTop;
    };
    // The first sprite is red, the second green, both over the centre.
    const Case cases[] = {
        {"higher order wins although made first", 2, 0.0f, 1, 0.0f, kRed},
        {"higher order wins although farther", 1, 5.0f, 0, 0.0f, kRed},
        {"same order: the nearer", 0, -1.0f, 0, 2.0f, kRed},
        {"same order: the nearer, made second", 0, 2.0f, 0, -1.0f, kGreen},
        {"same order and depth: the later in the scene", 0, 0.0f, 0, 0.0f, kGreen},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearScene();
        AddCamera(false, {0.0f, 0.0f, -10.0f});
        SpriteRenderer& first = AddSprite({0.0f, 0.0f, c.firstZ}, kRed, 100);
        first.sortingOrder = c.firstOrder;
        SpriteRenderer& second = AddSprite({0.0f, 0.0f, c.secondZ}, kGreen, 100);
        second.sortingOrder = c.secondOrder;
        Draw();
        ExpectColor(canvas.At(kWidth / 2, kHeight / 2), c.onTop, 0, "centre");
    }
}

TEST_F(SceneRendererOrder, CamerasDrawByDepthEachSeeingOnlyItsLayers)
{
    // A backdrop camera far to the side sees only layer 8 (a big red
    // sprite); the main camera, drawn after it although made first, sees
    // the rest (a small green sprite) and clears nothing, so the red shows
    // around the green. A touch-only camera sees nothing and clears nothing.
    Camera& main = AddCamera(true, {0.0f, 0.0f, -10.0f});
    main.clearFlags = CameraClearFlags::Nothing;
    main.cullingMask = Camera::AllLayers & ~(1u << 8);
    Camera& backdrop = AddCamera(true, {100.0f, 0.0f, -10.0f});
    backdrop.depth = -1.0f;
    backdrop.cullingMask = 1u << 8;
    Camera& touch = AddCamera(true, {0.0f, 0.0f, -10.0f});
    touch.cullingMask = 0;
    touch.clearFlags = CameraClearFlags::Nothing;
    SpriteRenderer& far = AddSprite({100.0f, 0.0f, 0.0f}, kRed, 1000);
    far.gameObject().SetLayer(8);
    AddSprite({0.0f, 0.0f, 0.0f}, kGreen, 100);
    Draw();
    ExpectColor(canvas.At(kWidth / 2, kHeight / 2), kGreen, 0, "centre: the main camera's sprite");
    ExpectColor(canvas.At(2, 2), kRed, 0, "corner: the backdrop camera's");
    EXPECT_EQ(drawer.lastFrame().drawn, 2);

    // A later camera that clears wipes what the earlier ones drew.
    main.clearFlags = CameraClearFlags::SolidColor;
    Draw();
    ExpectColor(canvas.At(2, 2), {0, 0, 255, 255}, 0, "corner after a clearing main camera");
}

TEST_F(SceneRendererOrder, SpriteAndMaterialAlphaBlendOverWhatIsBelow)
{
    AddCamera(true, {0.0f, 0.0f, -10.0f});
    SpriteRenderer& sprite = AddSprite({0.0f, 0.0f, 0.0f}, {255, 255, 255, 255}, 100);
    struct Case
    {
        const char* name;
        Color spriteColor;
        Color materialColor;
        Rgba expected;
    };
    // White over the blue background.
    const Case cases[] = {
        {"opaque", {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {255, 255, 255, 255}},
        {"half by the sprite", {1.0f, 1.0f, 1.0f, 0.5f}, {1.0f, 1.0f, 1.0f, 1.0f}, {128, 128, 255, 255}},
        {"half by the material", {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.5f}, {128, 128, 255, 255}},
        {"tinted red by the material", {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, {255, 0, 0, 255}},
        {"both halves multiply", {1.0f, 1.0f, 1.0f, 0.5f}, {1.0f, 1.0f, 1.0f, 0.5f}, {64, 64, 255, 255}},
        {"invisible", {1.0f, 1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0, 0, 255, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sprite.color = c.spriteColor;
        sprite.material().SetColor(c.materialColor);
        Draw();
        ExpectColor(canvas.At(kWidth / 2, kHeight / 2), c.expected, 2, "centre");
    }
}

TEST_F(SceneRendererCulling, WhatTheCameraCannotSeeIsNotDrawn)
{
    Camera& camera = AddCamera(false, {0.0f, 0.0f, -10.0f});
    camera.farClipPlane = 50.0f;
    AddSprite({0.0f, 0.0f, 0.0f}, kRed);
    AddSprite({0.0f, 0.0f, -20.0f}, kRed); // behind the camera
    AddSprite({0.0f, 0.0f, 45.0f}, kRed);  // beyond the far plane
    AddSprite({40.0f, 0.0f, 0.0f}, kRed);  // off the screen to the right
    AddSprite({0.0f, 0.0f, -9.9f}, kRed);  // nearer than the near plane
    SpriteRenderer& hidden = AddSprite({0.0f, 1.0f, 0.0f}, kRed);
    hidden.gameObject().SetActive(false);
    SpriteRenderer& disabled = AddSprite({0.0f, -1.0f, 0.0f}, kRed);
    disabled.SetEnabled(false);
    // Its middle just past the right edge, its left half on the screen.
    const float halfWidth = std::tan(30.0f * 3.14159265f / 180.0f) * 10.0f * kWidth / kHeight;
    AddSprite({halfWidth + 0.02f, 0.0f, 0.0f}, kRed);
    Draw();
    EXPECT_EQ(drawer.lastFrame().drawn, 2);
    EXPECT_EQ(drawer.lastFrame().culled, 4);
    EXPECT_EQ(drawer.lastFrame().uploads, 2) << "what is not seen is left before its picture is uploaded";
}

// Pictures placed nowhere sane (mid-tween, at a perspective camera's own
// plane) are skipped and counted, pictures scaled to nothing draw nothing,
// and neither keeps the rest of the frame from being drawn.
TEST_F(SceneRendererCulling, ItemsPlacedNowhereSaneAreSkippedAndCounted)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        bool orthographic;
        // What breaks a red sprite drawn over a green one at the centre.
        Vector3 position;
        Vector3 scale;
        float nearPlane;
        bool skipped;
    };
    const Case cases[] = {
        {"a position not a number", true, {kNaN, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 0.3f, true},
        {"a scale not a number", false, {0.0f, 0.0f, 0.0f}, {1.0f, kNaN, 1.0f}, 0.3f, true},
        {"an absurd scale", true, {0.0f, 0.0f, 0.0f}, {1.0e30f, 1.0e30f, 1.0f}, 0.3f, true},
        {"at a perspective camera's plane", false, {0.2f, 0.0f, -9.999999f}, {1.0f, 1.0f, 1.0f}, 0.0f, true},
        {"a scale of 0 across", true, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 1.0f}, 0.3f, false},
        {"a scale of 0 under perspective", false, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 1.0f}, 0.3f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearScene();
        Camera& camera = AddCamera(c.orthographic, {0.0f, 0.0f, -10.0f});
        camera.nearClipPlane = c.nearPlane;
        AddSprite({0.0f, 0.0f, 1.0f}, kGreen, 50);
        SpriteRenderer& broken = AddSprite(c.position, kRed, 50);
        broken.transform().SetLocalScale(c.scale);
        Draw();
        EXPECT_EQ(drawer.lastFrame().skipped, c.skipped ? 1 : 0);
        ExpectColor(canvas.At(kWidth / 2, kHeight / 2), kGreen, 0, "the sound sprite below it");
    }

    // A particle flung nowhere and a text of a size not a number.
    ClearScene();
    AddCamera(true, {0.0f, 0.0f, -10.0f});
    auto& sparks = scene().CreateObject("Sparks");
    auto* effect = sparks.AddComponent<ParticleEffect>();
    effect->burst = 1;
    effect->gravity = {0.0f, kNaN, 0.0f};
    effect->Play();
    Frames(2);
    auto* text = scene().CreateObject("Score").AddComponent<TextMesh>();
    text->text = "12";
    text->characterSize = kNaN;
    Draw();
    EXPECT_EQ(drawer.lastFrame().skipped, 2);
    EXPECT_EQ(drawer.lastFrame().drawn, 0);
}

// Sprites far larger than the screen are cut to it before the renderer sees
// them: it allocates no more than a few screens' worth, and the part on the
// screen keeps its texels (mirrored and faded ones too).
TEST_F(SceneRendererCulling, SpritesFarLargerThanTheScreenAreCutToIt)
{
    const std::size_t fewScreens = 4u * kWidth * kHeight * 4u;
    // A 2 x 1 picture: red on the left, green on the right.
    auto halves =
        std::make_shared<Texture>("halves", 2, 1, std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255});
    struct Case
    {
        const char* name;
        bool flipX;
        bool flipY;
        float alpha;
    };
    const Case cases[] = {
        {"plain", false, false, 1.0f},
        {"mirrored across", true, false, 1.0f},
        {"mirrored both ways, faded", true, true, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearScene();
        AddCamera(true, {0.0f, 0.0f, -10.0f});
        // 16 screen pixels a unit; 2000 x 1000 units, the halves meeting
        // at column 30.
        SpriteRenderer& sprite = AddSprite({-15.0f / 16.0f, 0.0f, 0.0f}, kRed);
        sprite.sprite = Sprite::Create(halves, {0.0f, 0.0f, 2.0f, 1.0f}, {0.5f, 0.5f});
        sprite.transform().SetLocalScale({100000.0f, 100000.0f, 1.0f});
        sprite.flipX = c.flipX;
        sprite.flipY = c.flipY;
        sprite.color = Color(1.0f, 1.0f, 1.0f, c.alpha);
        TestSupport::SdlAllocations allocations;
        Draw();
        EXPECT_LE(allocations.largest(), fewScreens);
        const auto faded = [&c](Rgba colour)
        {
            const auto mix = [&c](int channel, int below)
            {
                return static_cast<int>(std::lround(channel * c.alpha + below * (1.0f - c.alpha)));
            };
            return Rgba{mix(colour.r, 0), mix(colour.g, 0), mix(colour.b, 255), 255};
        };
        ExpectColor(canvas.At(28, 80), faded(c.flipX ? kGreen : kRed), 2, "left of the halves' edge");
        ExpectColor(canvas.At(32, 80), faded(c.flipX ? kRed : kGreen), 2, "right of it");
    }

    // A road piece lying right below a perspective camera, from just past
    // its near plane far ahead: its near end projects tens of thousands of
    // pixels wide.
    ClearScene();
    AddCamera(false, {0.0f, 1.0f, -10.0f});
    SpriteRenderer& road = AddSprite({0.0f, 0.0f, 490.5f}, kRed);
    road.transform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    road.transform().SetLocalScale({2000.0f, 10000.0f, 1.0f});
    TestSupport::SdlAllocations allocations;
    Draw();
    EXPECT_LE(allocations.largest(), fewScreens);
    EXPECT_EQ(drawer.lastFrame().drawn, 1);
    ExpectColor(canvas.At(kWidth / 2, kHeight - 2), kRed, 0, "the road below");
    ExpectColor(canvas.At(2, kHeight - 2), kRed, 0, "the road below, at the edge");
    ExpectColor(canvas.At(kWidth / 2, 2), kBlue, 0, "the sky above");
}

TEST_F(SceneRendererCulling, NoCameraClearsToBlackAndDrawsNoSprite)
{
    AddSprite({0.0f, 0.0f, 0.0f}, kRed, 1000);
    Draw();
    ExpectColor(canvas.At(kWidth / 2, kHeight / 2), {0, 0, 0, 255}, 0, "centre");
    EXPECT_EQ(drawer.lastFrame().drawn, 0);
}

TEST_F(SceneRendererCulling, PicturesAreUploadedOnceAndReleasedWhenNothingHoldsThem)
{
    AddCamera(true, {0.0f, 0.0f, -10.0f});
    SpriteRenderer& first = AddSprite({0.0f, 0.0f, 0.0f}, kRed);
    SpriteRenderer& second = AddSprite({1.0f, 0.0f, 0.0f}, kRed);
    // Two sprites of one picture share its texture.
    second.sprite = Sprite::Create(first.sprite->texture, {0.0f, 0.0f, 5.0f, 5.0f}, {0.5f, 0.5f});
    Draw();
    EXPECT_EQ(drawer.lastFrame().uploads, 1);
    Draw();
    EXPECT_EQ(drawer.lastFrame().uploads, 0);
    EXPECT_EQ(drawer.textureCount(), 1U);

    first.sprite.reset();
    second.sprite = SolidSprite(kGreen, 100);
    Draw();
    EXPECT_EQ(drawer.lastFrame().uploads, 1);
    Draw();
    EXPECT_EQ(drawer.textureCount(), 1U) << "the first picture is no longer held";
    ExpectColor(canvas.At(kWidth / 2 + 16, kHeight / 2), kGreen, 0, "the new picture");
}

TEST_F(SceneRendererCulling, ClearIsLeftOutOnlyUnderAnOpaqueCoverOfTheWholeScreen)
{
    struct Case
    {
        const char* name;
        Vector3 position;
        int alpha;
        int clears;
        // The top row's colour.
        Rgba top;
    };
    // The sprite is 40 x 40 units, the camera sees 9 x 16 around its axis.
    const Case cases[] = {
        {"opaque over the whole screen", {0.0f, 0.0f, 0.0f}, 255, 0, kGreen},
        {"opaque, the top rows left", {0.0f, -21.0f, 0.0f}, 255, 1, kBlue},
        {"see-through over the whole screen", {0.0f, 0.0f, 0.0f}, 128, 1, {0, 128, 127, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Camera& camera = AddCamera(true, {0.0f, 0.0f, -10.0f});
        camera.orthographicSize = 8.0f;
        SpriteRenderer& cover = AddSprite(c.position, {0, 255, 0, c.alpha}, 10);
        cover.transform().SetLocalScale({400.0f, 400.0f, 1.0f});
        Draw();
        EXPECT_EQ(drawer.lastFrame().clears, c.clears);
        ExpectColor(canvas.At(kWidth / 2, 0), c.top, 2, "top row");
        ClearScene();
    }
}

TEST_F(SceneRendererText, GlyphsLandInsideTheMeasuredRectangle)
{
    const std::shared_ptr<Font> font = Font::Default();
    AddCamera(true, {0.0f, 0.0f, -10.0f});
    auto& object = scene().CreateObject("Score");
    auto* text = object.AddComponent<TextMesh>();
    text->text = "Hij\nQy";
    text->fontSize = 24;
    text->characterSize = 1.0f;
    text->color = Color::White();
    Draw();
    ASSERT_EQ(drawer.lastFrame().drawn, 1);

    // 16 screen pixels a unit; the em is characterSize x 24 / 32 units.
    const TextSize measured = font->Measure(text->text, 24);
    const float pixelsPerFontPixel = 16.0f * (1.0f / 32.0f);
    const float halfWidth = measured.width * pixelsPerFontPixel * 0.5f;
    const float halfHeight = measured.height * pixelsPerFontPixel * 0.5f;
    const auto lit =
        canvas.LitPixels(45.0f - halfWidth, 80.0f - halfHeight, 45.0f + halfWidth, 80.0f + halfHeight);
    EXPECT_GT(lit.count, 20) << "the text was drawn";
    EXPECT_EQ(lit.outside, 0);
}

// The fast ways (opaque pieces drawn without blending, from a copy in the
// output's format) against the plain way (every piece blended from its own
// texture), on a full screen of road in both themes, into both the
// ARGB8888 of an off-screen picture and the RGB888 of an X11 window: the
// same pixels, every one. A piece taken for opaque that is not would show.
TEST(SceneRendererFastWays, DrawTheSamePixelsAsThePlainWay)
{
    for (const char* theme : {"day", "night"})
    {
        for (const Uint32 format : {Uint32{SDL_PIXELFORMAT_ARGB8888}, Uint32{SDL_PIXELFORMAT_RGB888}})
        {
            SCOPED_TRACE(std::string(theme) + " " + SDL_GetPixelFormatName(format));
            Engine engine(std::make_unique<HeadlessBackend>(1));
            Screen::SetSize(540, 960);
            TestSupport::BuildRoadScene(engine.scene(), theme);
            TestSupport::SoftwareCanvas fast(540, 960, format);
            TestSupport::SoftwareCanvas plain(540, 960, format);
            SceneRenderer fastDrawer(fast.sdl(), {.outputFormat = format});
            SceneRenderer plainDrawer(plain.sdl(),
                                      {.unblendedOpaque = false, .batches = false, .outputFormat = format});
            // The second frame draws from the kept scaled copies.
            for (int frame = 0; frame < 2; ++frame)
            {
                fastDrawer.Draw(engine.scene());
                plainDrawer.Draw(engine.scene());
            }
            EXPECT_GE(fastDrawer.lastFrame().opaquePieces, 5) << "the near strips' middles";
            EXPECT_EQ(fastDrawer.lastFrame().clears, 0) << "the backdrop hides the screen";
            EXPECT_EQ(plainDrawer.lastFrame().clears, 1);
            int differing = 0;
            for (int y = 0; y < 960; ++y)
            {
                for (int x = 0; x < 540; ++x)
                {
                    const Rgba a = fast.At(x, y);
                    const Rgba b = plain.At(x, y);
                    const bool alpha = format == SDL_PIXELFORMAT_ARGB8888;
                    if (a.r != b.r || a.g != b.g || a.b != b.b || (alpha && a.a != b.a))
                    {
                        ++differing;
                    }
                }
            }
            EXPECT_EQ(differing, 0);
        }
    }
    Screen::Reset();
}

// Cutting the opaque middles out shifts texels by at most a pixel along the
// cuts (SDL rounds each piece's corners to whole pixels and texels): against
// a frame drawn without them, every pixel matches one at most a pixel away.
TEST(SceneRendererFastWays, OpaquePiecesKeepThePicture)
{
    Engine engine(std::make_unique<HeadlessBackend>(1));
    Screen::SetSize(540, 960);
    TestSupport::BuildRoadScene(engine.scene());
    TestSupport::SoftwareCanvas cut(540, 960);
    TestSupport::SoftwareCanvas whole(540, 960);
    SceneRenderer cutDrawer(cut.sdl());
    SceneRenderer wholeDrawer(whole.sdl(), {.opaqueParts = false});
    cutDrawer.Draw(engine.scene());
    wholeDrawer.Draw(engine.scene());
    EXPECT_EQ(wholeDrawer.lastFrame().opaquePieces, 0);
    const int moved = PixelsMoved([&cut](int x, int y) { return cut.At(x, y); },
                                  [&whole](int x, int y) { return whole.At(x, y); }, 24);
    EXPECT_LT(moved, 540 * 960 / 2000) << "a twentieth of a percent of the screen at most";
    Screen::Reset();
}

// An accelerated renderer, where the machine has one (OpenGL through SDL's
// off-screen video driver): items sharing a texture go to it in one call,
// and draw what one call each draws, pixel for pixel; and it draws the
// picture the software renderer draws, but for pixels at the pieces' edges.
TEST(SceneRendererAccelerated, BatchesDrawWhatSingleCallsDrawAndTheSoftwarePicture)
{
    if (TestSupport::kSanitized)
    {
        GTEST_SKIP() << "the system's OpenGL driver is not run under the sanitisers";
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("accelerated", 0, 0, 540, 960, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer =
        window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (renderer == nullptr)
    {
        if (window != nullptr)
        {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        GTEST_SKIP() << "no accelerated renderer here";
    }
    std::vector<std::vector<std::uint32_t>> frames;
    {
        Engine engine(std::make_unique<HeadlessBackend>(1));
        Screen::SetSize(540, 960);
        TestSupport::BuildRoadScene(engine.scene());
        for (const bool batches : {true, false})
        {
            SceneRenderer drawer(renderer, {.batches = batches});
            drawer.Draw(engine.scene());
            std::vector<std::uint32_t> pixels(540 * 960);
            ASSERT_EQ(
                SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 540 * 4), 0);
            frames.push_back(std::move(pixels));
        }
        TestSupport::SoftwareCanvas software(540, 960);
        SceneRenderer softwareDrawer(software.sdl());
        softwareDrawer.Draw(engine.scene());
        std::vector<std::uint32_t> pixels(540 * 960);
        ASSERT_EQ(
            SDL_RenderReadPixels(software.sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 540 * 4),
            0);
        frames.push_back(std::move(pixels));
        Screen::Reset();
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);

    EXPECT_TRUE(frames[0] == frames[1]) << "batched and single calls differ";
    const auto argb = [&frames](std::size_t frame)
    {
        return [&frames, frame](int x, int y)
        {
            const std::uint32_t pixel = frames[frame][static_cast<std::size_t>(y) * 540 + x];
            return Rgba{static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
                        static_cast<int>(pixel & 0xff), static_cast<int>(pixel >> 24)};
        };
    };
    const int moved = PixelsMoved(argb(0), argb(2), 48);
    EXPECT_LT(moved, 540 * 960 / 100) << "under a percent of the screen away from the software picture";
}

TEST(SceneRendererArt, GameplayFrameShowsTheBuiltInArt)
{
    for (const char* theme : {"day", "night"})
    {
        SCOPED_TRACE(theme);
        Engine engine(std::make_unique<HeadlessBackend>(1));
        Screen::SetSize(540, 960);
        const TestSupport::RoadScene road = TestSupport::BuildRoadScene(engine.scene(), theme);
        ASSERT_NE(road.character->sprite, nullptr) << "the art was rasterised into the built-in resources";
        ASSERT_NE(road.firstStrip->sprite, nullptr);
        TestSupport::SoftwareCanvas canvas(540, 960);
        SceneRenderer drawer(canvas.sdl());
        drawer.Draw(engine.scene());
        EXPECT_EQ(drawer.lastFrame().drawn + drawer.lastFrame().culled, road.sprites + road.texts);
        EXPECT_GT(drawer.lastFrame().culled, 0) << "strips beyond the far plane";
        EXPECT_GT(drawer.lastFrame().drawn, 30);
        EXPECT_EQ(drawer.lastFrame().graphics, road.graphics) << "the in-game display";

        // Points across the character show its picture's pixels there.
        const Texture& picture = *road.character->sprite->texture;
        const Transform& place = road.character->transform();
        for (const auto& [column, row] : {std::pair{64, 80}, {32, 80}, {96, 80}, {64, 40}, {40, 60}})
        {
            const Vector3 local{(static_cast<float>(column) / picture.width - 0.5f) * picture.width / 100.0f,
                                (0.5f - static_cast<float>(row) / picture.height) * picture.height / 100.0f,
                                0.0f};
            const Vector3 at = road.camera->WorldToScreenPoint(place.TransformPoint(local), 540, 960);
            const std::size_t index = (static_cast<std::size_t>(row) * picture.width + column) * 4;
            const Rgba expected{picture.Pixels()[index], picture.Pixels()[index + 1],
                                picture.Pixels()[index + 2], 255};
            SCOPED_TRACE(std::to_string(column) + "," + std::to_string(row));
            ExpectColor(canvas.At(static_cast<int>(at.x), static_cast<int>(960.0f - at.y)), expected, 12,
                        "the character");
        }
        if (const char* folder = std::getenv("TT_SAVE_SCREENSHOTS"))
        {
            // To look at what a player would see.
            std::vector<std::uint8_t> pixels(540 * 960 * 4);
            SDL_RenderReadPixels(canvas.sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), 540 * 4);
            std::string error;
            WritePngFile(std::string(folder) + "/road_" + theme + ".png", 540, 960, pixels, error);
        }
    }
    Screen::Reset();
}
