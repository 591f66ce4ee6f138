/*
 * Checks how gradients evaluate, how the accent and background widgets colour graphics, and how
 * line objects are placed between two points. The pure functions are run over tables of cases. The
 * widget tests build objects in a scene, set their fields, load the engine and, where the result
 * needs updates, step frames before they read it. The accent lists are static, so the fixture
 * empties them after each test.
 */
#include "platform/math/Gradient.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/support/EngineFixture.h"
#include "ui/LineScript.h"
#include "ui/UIAccentColor.h"
#include "ui/UIBackgroundColor.h"
#include "ui/UIGradient.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Platform;

namespace
{

// Wide enough for rounding in float blends, yet far below one byte step of a colour (1 / 255,
// about 0.004), so a channel that is off by a single step still fails.
constexpr float Near = 1e-5f;

// Compares channel by channel, so a failure shows which one differs; the text names the case,
// which a line number inside a loop would not.
void ExpectColor(Color actual, Color expected, const std::string& what)
{
    EXPECT_NEAR(actual.r, expected.r, Near) << what;
    EXPECT_NEAR(actual.g, expected.g, Near) << what;
    EXPECT_NEAR(actual.b, expected.b, Near) << what;
    EXPECT_NEAR(actual.a, expected.a, Near) << what;
}

} // namespace

TEST(GradientEvaluate, KeysBlendLinearlyAndHoldFlatOutsideClamped)
{
    const Color red(1.0f, 0.0f, 0.0f);
    const Color blue(0.0f, 0.0f, 1.0f);
    // Keys out of order on purpose: evaluation sorts them by time.
    const Gradient gradient({{blue, 0.75f}, {red, 0.25f}}, {{0.0f, 1.0f}, {1.0f, 0.0f}});
    struct Case
    {
        float t;
        Color expected;
    };
    // Colour and alpha run on separate keys. At 0.5 the colour is halfway between red at 0.25 and
    // blue at 0.75, and the alpha is halfway from 1 to 0. At 0.25 the colour is still pure red
    // while the alpha has already dropped to 0.75. Times of -3 and 9 give the same as 0 and 1.
    const std::vector<Case> cases = {
        {-3.0f, Color(1.0f, 0.0f, 0.0f, 1.0f)},  {0.0f, Color(1.0f, 0.0f, 0.0f, 1.0f)},
        {0.25f, Color(1.0f, 0.0f, 0.0f, 0.75f)}, {0.5f, Color(0.5f, 0.0f, 0.5f, 0.5f)},
        {0.75f, Color(0.0f, 0.0f, 1.0f, 0.25f)}, {1.0f, Color(0.0f, 0.0f, 1.0f, 0.0f)},
        {9.0f, Color(0.0f, 0.0f, 1.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        ExpectColor(gradient.Evaluate(c.t), c.expected, "t = " + std::to_string(c.t));
    }
}

TEST(GradientEvaluate, EdgesWithoutKeysOrWithKeysAtOneTime)
{
    ExpectColor(Gradient().Evaluate(0.5f), Color::White(), "no keys: white, opaque");
    // Both colour keys share one time, so their span is 0. The empty alpha list is expected to
    // mean opaque.
    const Gradient oneTime({{Color(1.0f, 0.0f, 0.0f), 0.5f}, {Color(0.0f, 1.0f, 0.0f), 0.5f}}, {});
    ExpectColor(oneTime.Evaluate(0.25f), Color(1.0f, 0.0f, 0.0f, 1.0f), "before the shared time");
    ExpectColor(oneTime.Evaluate(0.75f), Color(0.0f, 1.0f, 0.0f, 1.0f), "after it, the later key");
    // Exactly at the shared time either key would do, so the test asks only for finite numbers.
    const Color mid = oneTime.Evaluate(0.5f);
    EXPECT_TRUE(std::isfinite(mid.r) && std::isfinite(mid.g)) << "no division by a zero span";
}

TEST(UIBackgroundColorKeys, EachColourKeyTakesTheAlphaAtItsPlace)
{
    // The colours carry an alpha of 0.3 that no case expects, so a key that kept its own alpha
    // would be noticed.
    const Color c0(1.0f, 0.0f, 0.0f, 0.3f);
    const Color c1(0.0f, 1.0f, 0.0f, 0.3f);
    const Color c2(0.0f, 0.0f, 1.0f, 0.3f);
    struct Case
    {
        Gradient gradient;
        std::vector<float> alphas;
    };
    // In the case with three colour keys, the second expects 1, the second alpha in the list,
    // although the gradient at its time of 0.5 would give 0.5. Only the third key has no alpha at
    // its place and takes the gradient's value at time 1. With no alpha keys at all, the result is
    // opaque.
    const std::vector<Case> cases = {
        {Gradient({{c0, 0.0f}, {c1, 1.0f}}, {{0.2f, 0.0f}, {0.8f, 1.0f}}), {0.2f, 0.8f}},
        // Places in the lists, not times: the second alpha key sits at 0.5.
        {Gradient({{c0, 0.0f}, {c1, 1.0f}}, {{0.2f, 0.0f}, {0.6f, 0.5f}, {1.0f, 1.0f}}), {0.2f, 0.6f}},
        // More colour keys than alpha keys: the gradient's alpha at the key's time.
        {Gradient({{c0, 0.0f}, {c1, 0.5f}, {c2, 1.0f}}, {{0.0f, 0.0f}, {1.0f, 1.0f}}), {0.0f, 1.0f, 1.0f}},
        {Gradient({{c0, 0.0f}, {c1, 1.0f}}, {}), {1.0f, 1.0f}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const auto keys = UIBackgroundColor::KeysWithAlpha(cases[i].gradient);
        // Stops the test here on a mismatch, since the loop below indexes both lists with the same
        // k.
        ASSERT_EQ(keys.size(), cases[i].alphas.size()) << i;
        for (std::size_t k = 0; k < keys.size(); ++k)
        {
            EXPECT_FLOAT_EQ(keys[k].color.a, cases[i].alphas[k]) << "case " << i << " key " << k;
        }
    }
}

namespace
{

class ColorWidgetsTest : public TestSupport::EngineFixture
{
protected:
    // Entries left behind would add to the list sizes that a later test checks.
    void TearDown() override
    {
        UIAccentColorManager::images().clear();
        UIAccentColorManager::texts().clear();
    }
};

} // namespace

TEST_F(ColorWidgetsTest, AHorizontalGradientPaintsTheLeftEdgeWithItsStartAndTheRightWithItsEnd)
{
    auto& object = scene().CreateObject("Title");
    auto* image = object.AddComponent<Image>();
    image->rectTransform().SetSizeDelta(Vector2(100.0f, 20.0f));
    auto* effect = object.AddComponent<UIGradient>();
    effect->effectGradient = UIGradient::Set(Color(1.0f, 0.0f, 0.0f, 1.0f), Color(0.0f, 0.0f, 1.0f, 1.0f));
    engine.Load();
    const auto mesh = image->GenerateMesh();
    ASSERT_FALSE(mesh.empty());
    for (const UIVertex& vertex : mesh)
    {
        const Color expected =
            vertex.position.x < 0.0f ? Color(1.0f, 0.0f, 0.0f, 1.0f) : Color(0.0f, 0.0f, 1.0f, 1.0f);
        // A width of 100 around the centre puts the vertices at -50 and 50. With none in between,
        // each one must show a pure end colour and no blend.
        EXPECT_NEAR(vertex.position.x, vertex.position.x < 0.0f ? -50.0f : 50.0f, Near);
        ExpectColor(vertex.color, expected, "x = " + std::to_string(vertex.position.x));
    }

    // The same effect is switched over in place, and the mesh is generated again to pick up the
    // change.
    effect->gradientType = UIGradient::Type::Vertical;
    effect->blendMode = UIGradient::Blend::Multiply;
    image->color = Color(0.5f, 1.0f, 1.0f, 1.0f);
    for (const UIVertex& vertex : image->GenerateMesh())
    {
        // The bottom edge takes the start colour: 0.5 times a red of 1 is 127.5 in bytes, stored
        // as 128. The top takes the blue end, whose red is 0.
        const float r = vertex.position.y < 0.0f ? 128.0f / 255.0f : 0.0f;
        EXPECT_NEAR(vertex.color.r, r, Near) << "multiplied and stored as bytes";
    }

    // A mesh of no span along the axis takes the start, never NaN.
    std::vector<UIVertex> flat(3);
    effect->ModifyMesh(flat);
    for (const UIVertex& vertex : flat)
    {
        EXPECT_FALSE(std::isnan(vertex.color.r));
    }
}

TEST_F(ColorWidgetsTest, AccentRegistrationOncePerGraphicAndItsAlpha)
{
    auto& object = scene().CreateObject("Accent");
    object.AddComponent<UIAccentColorManager>();
    auto* image = scene().CreateObject("Icon").AddComponent<Image>();
    auto* text = scene().CreateObject("Label").AddComponent<Text>();
    auto& gradientObject = scene().CreateObject("Banner");
    auto* banner = gradientObject.AddComponent<Image>();
    auto* effect = gradientObject.AddComponent<UIGradient>();
    effect->effectGradient = Gradient();
    engine.Load();

    UIAccentColorManager::Add(image, 200, nullptr);
    UIAccentColorManager::Add(image, 100, nullptr);
    UIAccentColorManager::Add(text, 200, nullptr);
    UIAccentColorManager::Add(text, 200, nullptr);
    UIAccentColorManager::Add(banner, 255, effect);
    // Five calls leave three entries: the image and the banner in one list, the text in the other.
    EXPECT_EQ(UIAccentColorManager::images().size(), 2u);
    EXPECT_EQ(UIAccentColorManager::texts().size(), 1u);
    // The alpha is the 200 of the first registration; the second call for the image, with 100,
    // changed nothing.
    ExpectColor(image->color, Color(200.0f / 255.0f, 10.0f / 255.0f, 0.0f, 200.0f / 255.0f),
                "alpha 200 / 255");
    ExpectColor(banner->color, Color::White(), "a gradient graphic turns white");
    EXPECT_EQ(effect->effectGradient, UIAccentColorManager::AccentGradient());

    UIAccentColorManager::SetAccentColor(Color::Clear());
    ExpectColor(UIAccentColorManager::AccentColor(), UIAccentColorManager::DefaultAccentColor(),
                "clear ignored");
    // Each graphic takes the new red, green and blue but keeps its registered alpha, so the alpha
    // of 1 passed here does not reach them.
    UIAccentColorManager::UpdateColor(Color(0.0f, 0.0f, 1.0f, 1.0f));
    ExpectColor(image->color, Color(0.0f, 0.0f, 1.0f, 200.0f / 255.0f), "repainted");
    ExpectColor(text->color, Color(0.0f, 0.0f, 1.0f, 200.0f / 255.0f), "repainted");
    EXPECT_EQ(UIAccentColorManager::AccentToString("x", 255), "<color=#0000FFFF>x</color>");
}

TEST_F(ColorWidgetsTest, TintAndPictureChangeOnlyOnANewIndex)
{
    auto& cameraObject = scene().CreateObject("Camera");
    auto* camera = cameraObject.AddComponent<Camera>();
    auto* sprite = scene().CreateObject("Ground").AddComponent<SpriteRenderer>();
    auto& object = scene().CreateObject("Background");
    auto* background = object.AddComponent<UIBackgroundColor>();
    background->cameraColor = Handle<Camera>(camera);
    background->spriteRenders = {Handle<SpriteRenderer>(sprite)};
    // Gradient i runs from a red of i / 4 to a green of i / 4, so the colours read later tell
    // which index was used and which end of it.
    for (int i = 0; i < 5; ++i)
    {
        const float v = static_cast<float>(i) / 4.0f;
        background->colorGradients.push_back(Gradient(
            {{Color(v, 0.0f, 0.0f), 0.0f}, {Color(0.0f, v, 0.0f), 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}}));
    }
    auto* pictures = object.AddComponent<UIBackgroundSprite>();
    engine.Load();
    Frames(30);
    // No index has been set by the test yet; the widget arrives at 0 by itself.
    EXPECT_EQ(background->currentIndex, 0);

    int done = 0;
    // There are five gradients, so 7 wraps round to 2, whose strength is 2 / 4 = 0.5. The camera
    // then shows that gradient's first key and the sprite its last.
    background->Set(7, 0.5f, 0.0f, [&done] { ++done; });
    EXPECT_EQ(background->currentIndex, 2);
    Frames(40);
    EXPECT_EQ(done, 1);
    ExpectColor(camera->backgroundColor, Color(0.5f, 0.0f, 0.0f, 1.0f), "first key");
    ExpectColor(sprite->color, Color(0.0f, 0.5f, 0.0f, 1.0f), "last key");
    // Index 2 is where 7 has already landed, so the callback must not run a second time.
    background->Set(2, 0.5f, 0.0f, [&done] { ++done; });
    Frames(40);
    EXPECT_EQ(done, 1) << "the same index changes nothing and reports nothing";

    // Indices fall into groups by whole division: 6, 7 and 8 with a step of 3 all belong to group
    // 2.
    EXPECT_EQ(UIBackgroundSprite::Group(7, 3), 2);
    EXPECT_EQ(UIBackgroundSprite::Group(6, 3), UIBackgroundSprite::Group(8, 3));
    EXPECT_EQ(UIBackgroundSprite::Group(7, 0), 0) << "a step of 0";
    EXPECT_EQ(UIBackgroundSprite::GetByIndex(7, 3), nullptr) << "no thumbnails";
    pictures->Set(4, 0.5f, 0.0f, nullptr, nullptr);
    EXPECT_EQ(pictures->currentIndex, -1) << "no pictures: nothing changes";
}

TEST(LineRectScriptAngle, AngleToTheXAxisBelowIsTakenFrom360)
{
    struct Case
    {
        Vector3 a;
        Vector3 b;
        float angle;
    };
    // A line down to the right lies 45 degrees below the axis and gives 360 - 45 = 315. The last
    // pair differs only in z, so it has no direction in the plane and is expected to give 0.
    const std::vector<Case> cases = {
        {{0.0f, 0.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, 315.0f},
        {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, 45.0f},
        {{0.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 180.0f},
        {{2.0f, 2.0f, 0.0f}, {2.0f, 2.0f, 5.0f}, 0.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(LineRectScript::LineAngle(c.a, c.b), c.angle, 1e-3f);
    }
}

TEST_F(ColorWidgetsTest, LinesStretchBetweenTheirPoints)
{
    auto& cameraObject = scene().CreateObject("Camera");
    cameraObject.SetTag("MainCamera");
    auto* camera = cameraObject.AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5.0f;
    auto& from = scene().CreateObject("From");
    auto& to = scene().CreateObject("To");
    to.transform().SetPosition(Vector3(3.0f, -4.0f, 0.0f));
    auto& lineObject = scene().CreateObject("Line");
    auto* sprite = lineObject.AddComponent<SpriteRenderer>();
    auto* line = lineObject.AddComponent<LineScript>();
    line->width = 0.25f;
    line->color = Color(1.0f, 0.0f, 0.0f, 1.0f);
    line->pointFrom = Handle<GameObject>(&from);
    line->pointTo = Handle<GameObject>(&to);
    auto& rectObject = scene().CreateObject("RectLine");
    auto* rect = rectObject.AddComponent<RectTransform>();
    auto* rectLine = rectObject.AddComponent<LineRectScript>();
    rectLine->width = 4.0f;
    auto& a = scene().CreateObject("A");
    auto& b = scene().CreateObject("B");
    b.transform().SetPosition(Vector3(0.0f, 2.0f, 0.0f));
    rectLine->pointFrom = Handle<RectTransform>(a.AddComponent<RectTransform>());
    rectLine->pointTo = Handle<RectTransform>(b.AddComponent<RectTransform>());
    // The ratio is static and shared by all lines, so the test sets its own starting value.
    LineRectScript::ratio = 0.0f;
    engine.Load();
    Frames(1);

    // From the origin to (3, -4) is a 3-4-5 triangle: the length is 5, the middle is (1.5, -2),
    // and the slope of 53.13 degrees downwards is read back as 360 - 53.13.
    EXPECT_NEAR(sprite->size.x, 5.0f, 1e-4f);
    EXPECT_NEAR(sprite->size.y, 0.25f, 1e-6f);
    EXPECT_NEAR(lineObject.transform().localEulerAngles().z, 360.0f - 53.1301f, 1e-2f);
    EXPECT_NEAR(lineObject.transform().position().x, 1.5f, 1e-5f);
    EXPECT_NEAR(lineObject.transform().position().y, -2.0f, 1e-5f);
    EXPECT_EQ(sprite->color, Color(1.0f, 0.0f, 0.0f, 1.0f));

    // No UI rectangle applied yet: the ratio stays 0 rather than dividing by nothing.
    EXPECT_FLOAT_EQ(LineRectScript::ratio, 0.0f);
    // The points lie 2 apart, but a ratio of 0 brings the length to 0. Width, rotation and
    // midpoint do not depend on it: straight up is 90 degrees, and the middle is at height 1.
    EXPECT_FLOAT_EQ(rect->sizeDelta.x, 0.0f);
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, 4.0f);
    EXPECT_NEAR(rectObject.transform().localEulerAngles().z, 90.0f, 1e-3f);
    EXPECT_NEAR(rectObject.transform().position().y, 1.0f, 1e-5f);
}
