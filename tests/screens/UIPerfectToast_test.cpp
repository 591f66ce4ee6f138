/*
 * Plays toasts through their animations and checks colour, scale, depth and height at chosen
 * frames. Make builds a toast with a green text at height 40 and lets creation run; Show then
 * starts an animation, replaces the running one, or is dropped if that one asked to be waited for.
 * The animation flags are static and thus shared by all toasts.
 */
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "screens/UIPerfectToast.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{

class UIPerfectToastTest : public TestSupport::EngineFixture
{
protected:
    // Without a text the object still has its Text component, but the toast's pointer to it stays
    // null. The closing frame lets creation read the fields set here.
    UIPerfectToast* Make(UIAnimType type, bool withText = true)
    {
        auto& object = scene().CreateObject("Toast");
        rect = object.AddComponent<Platform::RectTransform>();
        rect->SetAnchoredPosition(Platform::Vector2(0.0f, 40.0f));
        text = object.AddComponent<Platform::Text>();
        text->color = Platform::Color(0.0f, 1.0f, 0.0f, 1.0f);
        text->text = "placeholder";
        auto* toast = object.AddComponent<UIPerfectToast>();
        toast->type = type;
        toast->textMes = withText ? text : nullptr;
        toast->textMesRectTransform = rect;
        Frames(1);
        return toast;
    }

    void TearDown() override
    {
        // A toast still playing at the end of a test would leave these set and could make the next
        // test's Show be dropped.
        UIPerfectToast::isAnimation = false;
        UIPerfectToast::waitAnimationDone = false;
    }

    Platform::RectTransform* rect = nullptr;
    Platform::Text* text = nullptr;
};

TEST_F(UIPerfectToastTest, CreationTakesTheTextColourAndLogsAMissingText)
{
    UIPerfectToast* toast = Make(UIAnimType::Zoom);
    EXPECT_EQ(text->text, "");
    EXPECT_FLOAT_EQ(toast->textColor.g, 1.0f);
    EXPECT_FLOAT_EQ(toast->beginTranY, 40.0f);

    TestSupport::LogCapture log;
    UIPerfectToast* bare = Make(UIAnimType::Zoom, false);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "[PerfectToast] textMes NULL"));
    bare->Show("GOOD");
    EXPECT_FALSE(UIPerfectToast::isAnimation);
}

TEST_F(UIPerfectToastTest, ScaleToastComesInHoldsAndRisesAway)
{
    UIPerfectToast* toast = Make(UIAnimType::Scale);
    // The all-zero colour stands for the text's own, which is why green is expected below.
    toast->Show("GOOD", 1.0f, false, Platform::Color(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(UIPerfectToast::timeIn, 0.25f);
    EXPECT_FLOAT_EQ(UIPerfectToast::timeDelay, 0.75f);
    EXPECT_FLOAT_EQ(text->color.g, 1.0f);
    EXPECT_FLOAT_EQ(text->color.a, 0.0f);
    EXPECT_FLOAT_EQ(rect->transform().localScale().x, 1.0f);

    // In after 0.25 s, held until 1 s, gone by 1.25 s at the height 100.
    Frames(15);
    EXPECT_NEAR(text->color.a, 0.95f, 1e-4f);
    EXPECT_NEAR(rect->transform().localScale().x, 0.5f, 1e-4f);
    Frames(45);
    EXPECT_NEAR(text->color.a, 0.95f, 1e-4f);
    EXPECT_TRUE(UIPerfectToast::isAnimation);
    // 76 frames in all, about 1.27 s, so the 1.25 s end has just passed.
    Frames(16);
    EXPECT_NEAR(text->color.a, 0.0f, 1e-4f);
    EXPECT_NEAR(rect->anchoredPosition().y, 100.0f, 1e-3f);
    EXPECT_FALSE(UIPerfectToast::isAnimation);
}

TEST_F(UIPerfectToastTest, AReplacedToastEndsTheOldOneAndStartsFromTheNearPose)
{
    UIPerfectToast* toast = Make(UIAnimType::Zoom);
    toast->Show("GOOD");
    EXPECT_FLOAT_EQ(rect->transform().localPosition().z, -500.0f);
    Frames(10);
    toast->Show("GREAT", 1.5f, false, Platform::Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(text->text, "GREAT");
    EXPECT_FLOAT_EQ(text->color.r, 1.0f);
    // A toast that replaces a running one starts nearer, at -150 instead of -500, and from the
    // original height.
    EXPECT_FLOAT_EQ(rect->transform().localPosition().z, -150.0f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 40.0f);
    Frames(23);
    EXPECT_NEAR(rect->transform().localPosition().z, 0.0f, 1e-3f);
    EXPECT_NEAR(text->color.a, 1.0f, 1e-4f);

    // A waited toast drops the next one while it animates.
    toast->Show("HIGH SCORE", 1.5f, true, Platform::Color(0.0f, 0.0f, 0.0f, 0.0f));
    // Dropped because the toast before it passed true as its third argument and is still playing;
    // after 120 frames the same call is accepted.
    toast->Show("SUPERB");
    EXPECT_EQ(text->text, "HIGH SCORE");
    Frames(120);
    EXPECT_NEAR(rect->transform().localPosition().z, -150.0f, 1e-3f);
    toast->Show("SUPERB");
    EXPECT_EQ(text->text, "SUPERB");
}

} // namespace
