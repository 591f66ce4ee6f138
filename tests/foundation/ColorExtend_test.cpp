/*
 * Checks the small helpers that colour, fade, resize, animate and place scene objects. The plain
 * tests need no engine: they call static helpers on values or on bare components built on the
 * stack, mostly from tables whose rows carry input and expected result. The last two tests need
 * real objects with active state, children and copies, so they run on the engine fixture. Nothing
 * is shared between the tests.
 */
#include "foundation/AnimatorExtend.h"
#include "foundation/ColorExtend.h"
#include "foundation/Colors.h"
#include "foundation/ShapeTransform.h"
#include "foundation/SpriteRendererExtend.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using Platform::Color;

// The integer form takes 0 to 255 and divides by 255, so 128 gives about 0.502, while the float
// form takes the alpha as it is. In both, -1 gives full opacity. The overload follows the
// argument's type, so 1 and 1.0f are different requests. The red starts at alpha 0.3, which no row
// expects, so a call that left the alpha alone would fail.
TEST(ColorExtend, AlphaRules)
{
    const Color red(1.0f, 0.0f, 0.0f, 0.3f);
    struct Case
    {
        const char* name;
        Color result;
        float alpha;
    };
    const std::vector<Case> cases = {
        {"int 128", ColorExtend::SetAlpha(red, 128), 128.0f / 255.0f},
        {"int 0", ColorExtend::SetAlpha(red, 0), 0.0f},
        {"int -1", ColorExtend::SetAlpha(red, -1), 1.0f},
        {"float 0.25", ColorExtend::SetAlpha(red, 0.25f), 0.25f},
        {"float -1", ColorExtend::SetAlpha(red, -1.0f), 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.result.a, c.alpha);
        EXPECT_EQ(c.result.r, 1.0f);
        EXPECT_EQ(c.result.g, 0.0f);
    }
}

// The last two hex digits come from the separate alpha argument and not from the colour: red with
// alpha 0.5 and argument 255 ends in FF. Channels are clamped before conversion, so 2.0 gives FF
// and -1.0 gives 00, and 0.5 rounds to 128, which is 80.
TEST(ColorExtend, ColourTexts)
{
    struct Case
    {
        Color color;
        int alpha;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {Color(1.0f, 0.0f, 0.0f, 0.5f), 255, "FF0000FF"},
        {Color(0.0f, 1.0f, 1.0f, 1.0f), 0, "00FFFF00"},
        {Color(25.0f / 255.0f, 75.0f / 255.0f, 128.0f / 255.0f), 200, "194B80C8"},
        {Color(2.0f, -1.0f, 0.5f), 128, "FF008080"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ColorExtend::ConverterColor(c.color, c.alpha), c.expected);
    }
    EXPECT_EQ(ColorExtend::ConvertStringColor("Perfect", Color(1.0f, 0.0f, 0.0f, 0.5f)),
              "<color=#FF0000FF>Perfect</color>");

    TestSupport::LogCapture log;
    // NaN can't be clamped into a channel value, so the converter logs an error and returns a
    // fixed text. That text has a leading # and no alpha digits, unlike the normal result.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ColorExtend::ConverterColor(Color(nan, 0.0f, 0.0f), 255), "#BE0A00");
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "RGBConverter: "));
}

TEST(ColorExtend, FourKindsOfColouredThings)
{
    const Color blue(0.0f, 0.0f, 1.0f, 1.0f);
    Platform::Image image;
    Platform::SpriteRenderer sprite;
    Platform::Material material;
    Platform::TextMesh text;
    EXPECT_EQ(ColorExtend::SetColor(image, blue), blue);
    EXPECT_EQ(ColorExtend::SetColor(sprite, blue), blue);
    EXPECT_EQ(ColorExtend::SetColor(material, blue), blue);
    EXPECT_EQ(ColorExtend::SetColor(text, blue), blue);
    // Only the alpha differs from the blue set above, so the checks below also prove that SetAlpha
    // keeps the other channels and that GetColor reads back what was stored.
    const Color faded(0.0f, 0.0f, 1.0f, 0.5f);
    EXPECT_EQ(ColorExtend::SetAlpha(image, 0.5f), faded);
    EXPECT_EQ(ColorExtend::SetAlpha(sprite, 0.5f), faded);
    EXPECT_EQ(ColorExtend::SetAlpha(material, 0.5f), faded);
    EXPECT_EQ(ColorExtend::SetAlpha(text, 0.5f), faded);
    EXPECT_EQ(ColorExtend::GetColor(image), faded);
    EXPECT_EQ(ColorExtend::GetColor(sprite), faded);
    EXPECT_EQ(ColorExtend::GetColor(material), faded);
    EXPECT_EQ(ColorExtend::GetColor(text), faded);
}

TEST(Colors, ListStartsWithTheDefaultEntry)
{
    Colors colors;
    ASSERT_EQ(colors.List().size(), 1u);
    EXPECT_EQ(colors.List()[0].backgroundColor, Color(25.0f / 255.0f, 75.0f / 255.0f, 128.0f / 255.0f, 1.0f));
    // An empty list is accepted as it is; the default entry does not come back.
    colors.SetList({});
    EXPECT_TRUE(colors.List().empty());
}

// SetSize ends in Sliced even from Tiled, whereas setSizeX turns Simple into Tiled and SetSizeY
// leaves a renderer that is already Sliced alone. The one-axis forms keep the other side: from 2
// by 2, setting x to 5 gives 5 by 2.
TEST(SpriteRendererExtend, SizesSwitchTheDrawMode)
{
    using Platform::SpriteDrawMode;
    struct Case
    {
        const char* name;
        SpriteDrawMode before;
        void (*apply)(Platform::SpriteRenderer&);
        SpriteDrawMode after;
        Platform::Vector2 size;
    };
    const std::vector<Case> cases = {
        {"SetSize from simple",
         SpriteDrawMode::Simple,
         [](auto& s) { SpriteRendererExtend::SetSize(s, 3.0f, 4.0f); },
         SpriteDrawMode::Sliced,
         {3.0f, 4.0f}},
        {"SetSize from tiled",
         SpriteDrawMode::Tiled,
         [](auto& s) {
             // The overload that takes one vector must act like the one with two floats.
             SpriteRendererExtend::SetSize(s, {3.0f, 4.0f});
         },
         SpriteDrawMode::Sliced,
         {3.0f, 4.0f}},
        {"setSizeX from simple",
         SpriteDrawMode::Simple,
         [](auto& s) { SpriteRendererExtend::setSizeX(s, 5.0f); },
         SpriteDrawMode::Tiled,
         {5.0f, 2.0f}},
        {"SetSizeY keeps sliced",
         SpriteDrawMode::Sliced,
         [](auto& s) { SpriteRendererExtend::SetSizeY(s, 6.0f); },
         SpriteDrawMode::Sliced,
         {2.0f, 6.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Platform::SpriteRenderer sprite;
        sprite.drawMode = c.before;
        sprite.size = {2.0f, 2.0f};
        c.apply(sprite);
        EXPECT_EQ(sprite.drawMode, c.after);
        EXPECT_EQ(sprite.size, c.size);
    }
}

using HelperScene = TestSupport::EngineFixture;

TEST_F(HelperScene, AnimatorTriggersOnlyOnActiveObjects)
{
    engine.Load();
    Platform::GameObject& object = scene().CreateObject("Button");
    auto* animator = object.AddComponent<Platform::Animator>();
    AnimatorExtend::SetTrigger(animator, AnimatorBase::Pressed);
    AnimatorExtend::SetTrigger(animator, AnimatorBase::Highlighted);
    // From here on the calls must do nothing: first the object is inactive, then the animator is
    // null. Only the two earlier triggers may be recorded.
    object.SetActive(false);
    AnimatorExtend::SetTrigger(animator, AnimatorBase::Disabled);
    AnimatorExtend::SetTrigger(nullptr, AnimatorBase::Normal);
    EXPECT_EQ(animator->firedTriggers(), (std::vector<std::string>{"Pressed", "Highlighted"}));
}

TEST_F(HelperScene, ShapeTransformPlacesWhatBothListsHold)
{
    Platform::GameObject& prefab = scene().CreateTemplate("Shape");
    auto* shape = prefab.AddComponent<ShapeTransform>();
    for (float x : {1.0f, 2.0f, 3.0f})
    {
        Platform::GameObject& place = scene().CreateObject("Place", &prefab);
        place.transform().SetLocalPosition({x, 0.0f, 0.0f});
        // The list points at the template's own children, so instantiating has to redirect these
        // pointers to the copy's children.
        shape->posList.push_back(&place.transform());
    }
    // A copy's places are its own children.
    Platform::GameObject& copy = scene().Instantiate(prefab);
    auto* copied = copy.GetComponent<ShapeTransform>();
    EXPECT_EQ(copied->posList[0], &copy.GetChild(0).transform());
    EXPECT_EQ(copied->totalPos(), 3);

    Platform::GameObject& a = scene().CreateObject("A");
    Platform::GameObject& b = scene().CreateObject("B");
    // Objects and places are paired by index. The null entry is skipped but still uses up place 1,
    // so b takes place 2 at x = 3, and its second mention at index 3 has no place and changes
    // nothing. The call returns the same component, for chaining.
    EXPECT_EQ(&copied->SetChildPos({&a.transform(), nullptr, &b.transform(), &b.transform()}), copied);
    EXPECT_EQ(a.transform().localPosition().x, 1.0f);
    EXPECT_EQ(b.transform().localPosition().x, 3.0f);
}
