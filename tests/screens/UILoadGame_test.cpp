// The loading overlay: the single-precision gate arithmetic, absolute
// progress on top of the last step, and the roll-back.
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "screens/UILoadGame.h"
#include "tests/support/EngineFixture.h"
#include "tests/ui/UIFixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

// The overlay here has no panel animation, so Init(true) reaches IsShow before it returns and the
// tests can check progress without waiting for a fade. The progress values are static and change
// through static calls; the overlay only displays them.
class UILoadGameTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        // Both values are static and would otherwise carry over from the test before.
        UILoadGame::currentProcess = 0.0f;
        UILoadGame::lastFillAmount = 0.0f;
        auto& object = scene().CreateObject("Loading");
        status = object.AddComponent<Platform::Text>();
        auto& percentObject = scene().CreateObject("Percent");
        percent = percentObject.AddComponent<Platform::Text>();
        fill = scene().CreateObject("Fill").AddComponent<Platform::Image>();
        object.AddComponent<Platform::Slider>();
        slider = object.AddComponent<UISlider>();
        overlay = object.AddComponent<UILoadGame>();
        // The view elements are wired before Load, as scene data would be.
        overlay->statusLabel = status;
        overlay->percentLabel = percent;
        overlay->processSlider = slider;
        overlay->imageTimer = fill;
        engine.Load();
        host = scene().CreateObject("Host").AddComponent<Host>();
    }

    // Runs a roll-back to its end; the frames it lasted, counting the frame it
    // started in.
    int RollBack(bool autoHide, const std::string& text, bool& called)
    {
        called = false;
        const auto running =
            host->StartRoutine(UILoadGame::DoRollBack([&called] { called = true; }, autoHide, text));
        // Starts at 1 because the routine's first part runs inside StartRoutine: a roll-back from
        // 0 has ended before the loop is entered. The limit of 200 turns a routine that never ends
        // into a wrong count instead of a hang.
        int frames = 1;
        while (running.IsRunning() && frames < 200)
        {
            Frames(1);
            ++frames;
        }
        return frames;
    }

    // An empty component, there only because routines are started on one.
    class Host : public Platform::Component
    {
    };

    Platform::Text* status = nullptr;
    Platform::Text* percent = nullptr;
    Platform::Image* fill = nullptr;
    UISlider* slider = nullptr;
    UILoadGame* overlay = nullptr;
    Host* host = nullptr;
};

TEST_F(UILoadGameTest, StepwiseAdvancesReachTheThresholdsAfter2_29_33And41)
{
    UILoadGame::Init(true);
    EXPECT_EQ(percent->text, "0");
    EXPECT_EQ(status->text, "");
    EXPECT_EQ(UILoadGame::Status(), UIAnimStatus::IsShow);

    std::vector<std::string> labels;
    std::vector<int> reached;
    // A step adds 0.025, so exact arithmetic would reach 0.7, 0.8 and 1.0 after 28, 32 and 40
    // steps. The rounded float sums are still just below at those points, and each of the three is
    // reached one step later.
    const std::vector<float> thresholds = {0.05f, 0.7f, 0.8f, 1.0f};
    for (int advance = 1; advance <= 41; ++advance)
    {
        UILoadGame::Process(-1.0f, 1.0f, "");
        labels.push_back(percent->text);
        // The size of reached is also the index of the next threshold to pass, so each threshold
        // is recorded once, at the first advance that meets it.
        if (reached.size() < thresholds.size() && UILoadGame::currentProcess >= thresholds[reached.size()])
        {
            reached.push_back(advance);
        }
    }
    EXPECT_EQ(reached, (std::vector<int>{2, 29, 33, 41}));
    // The floor of the single-precision sum: 2, 5, 7, 10, ... 57, 59, 62,
    // ... 97, 99, and the 41st (above 1) leaves 99 on the label.
    EXPECT_EQ(labels[0], "2");
    EXPECT_EQ(labels[1], "5");
    EXPECT_EQ(labels[2], "7");
    EXPECT_EQ(labels[3], "10");
    EXPECT_EQ(labels[22], "57");
    EXPECT_EQ(labels[23], "59");
    EXPECT_EQ(labels[24], "62");
    EXPECT_EQ(labels[38], "97");
    EXPECT_EQ(labels[39], "99");
    EXPECT_EQ(labels[40], "99");
    // An empty text passed to Process selects the default status, whereas Init leaves the label
    // empty.
    EXPECT_EQ(status->text, UILoadGame::DefaultStatus);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f) << "the bar's slider stops at its end";
    // Unlike the slider, the fill is not held at 1 and follows the sum to about 1.025.
    EXPECT_FLOAT_EQ(fill->fillAmount, UILoadGame::currentProcess);
}

TEST_F(UILoadGameTest, AbsoluteProgressSitsOnTheLastStepAndTheNextStepGoesOnFromIt)
{
    UILoadGame::Init(true);
    for (int i = 0; i < 10; ++i)
    {
        UILoadGame::Process(-1.0f, 1.0f, "");
    }
    // A negative first argument means one step; otherwise the value is weighted by the second
    // argument and added to the last step's total. Ten steps give 0.25, so this is 0.25 + 0.5 x
    // 0.9 = 0.7.
    UILoadGame::Process(0.5f, 0.9f, "Downloading");
    EXPECT_FLOAT_EQ(UILoadGame::currentProcess, 0.7f);
    EXPECT_EQ(status->text, "Downloading");
    // A later absolute value replaces the earlier one on the same base.
    UILoadGame::Process(0.2f, 0.9f, "Downloading");
    // 0.25 + 0.2 x 0.9: the base is still 0.25, since absolute values do not change it. Progress
    // can therefore go down.
    EXPECT_FLOAT_EQ(UILoadGame::currentProcess, 0.43f);
    UILoadGame::Process(-1.0f, 1.0f, "");
    // A step starts from the current value, not from the base: 0.43 + 0.025. It then stores the
    // result as the new base.
    EXPECT_FLOAT_EQ(UILoadGame::currentProcess, 0.455f);
    EXPECT_FLOAT_EQ(UILoadGame::lastFillAmount, 0.455f);
}

TEST_F(UILoadGameTest, InitStartsFromZeroButKeepsTheLastStepUntilTheFirstAdvance)
{
    UILoadGame::Process(-1.0f, 1.0f, "");
    UILoadGame::Init(true);
    EXPECT_EQ(UILoadGame::currentProcess, 0.0f);
    // The old base survives Init, so an absolute value sent before the first step would still be
    // added to 0.025.
    EXPECT_EQ(UILoadGame::lastFillAmount, 0.025f);
    UILoadGame::Process(-1.0f, 1.0f, "");
    // The same number as before, but now written by the new step from 0; adding to the old base
    // would have given 0.05.
    EXPECT_EQ(UILoadGame::lastFillAmount, 0.025f);
}

// One roll-back: the starting progress, whether the overlay hides afterwards, the frames expected
// including the starting one, and the percent label left at the end.
struct RollBackCase
{
    float from;
    bool autoHide;
    int frames;
    const char* lastPercent;
};

// GoogleTest finds this overload by the argument's type and uses it to name the case in its
// messages.
void PrintTo(const RollBackCase& c, std::ostream* out)
{
    *out << "from " << c.from << (c.autoHide ? " hiding" : "");
}

class UILoadGameRollBack : public UILoadGameTest, public testing::WithParamInterface<RollBackCase>
{
};

// Each step takes off a tenth of the current value, or 0.01 if that is more. From 1.0, 22 steps of
// a tenth lead to about 0.098, and ten steps of 0.01 then pass 0.
TEST_P(UILoadGameRollBack, FallsByATenthAtLeastAHundredthAFrame)
{
    const RollBackCase& c = GetParam();
    UILoadGame::Init(true);
    // Set after Init, which would reset it to 0.
    UILoadGame::currentProcess = c.from;
    bool called = false;
    EXPECT_EQ(RollBack(c.autoHide, "Failed", called), c.frames);
    EXPECT_LE(UILoadGame::currentProcess, 0.0f);
    EXPECT_EQ(percent->text, c.lastPercent);
    // The fill keeps the last value that was not below 0.
    EXPECT_GE(fill->fillAmount, 0.0f);
    // The last value before the bar passes 0 is smaller than the final step of 0.01; the limit
    // leaves a little room for rounding.
    EXPECT_LT(fill->fillAmount, 0.011f);
    EXPECT_EQ(status->text, "Failed");
    // The handler runs only when the roll-back also hides the overlay; otherwise the overlay stays
    // shown and nothing is called.
    EXPECT_EQ(called, c.autoHide);
    EXPECT_EQ(UILoadGame::Status(), c.autoHide ? UIAnimStatus::IsHide : UIAnimStatus::IsShow);
}

// From 1.0 the bar is below 0 after 32 steps and the routine ends on the
// 33rd frame; from 0.005 one step overshoots; from 0 it ends at once.
INSTANTIATE_TEST_SUITE_P(Cases, UILoadGameRollBack,
                         testing::Values(RollBackCase{1.0f, true, 33, "!?"},
                                         RollBackCase{0.005f, true, 2, "!?"},
                                         RollBackCase{0.0f, true, 1, "0"},
                                         RollBackCase{1.0f, false, 33, "!?"}));

TEST_F(UILoadGameTest, ProcessWithoutAnOverlayStillMovesTheGate)
{
    // Progress is static, so Process must keep counting when no overlay is left to draw it, and
    // Status then reports hidden.
    scene().Destroy(overlay->gameObject());
    Frames(1);
    UILoadGame::Process(-1.0f, 1.0f, "");
    EXPECT_EQ(UILoadGame::currentProcess, 0.025f);
    EXPECT_EQ(UILoadGame::Status(), UIAnimStatus::IsHide);
}

TEST_F(UILoadGameTest, UnsetOrDestroyedViewElementsAreSkipped)
{
    scene().Destroy(percent->gameObject());
    scene().Destroy(fill->gameObject());
    Frames(1);
    UILoadGame::Init(true);
    UILoadGame::Process(-1.0f, 1.0f, "Loading");
    EXPECT_EQ(status->text, "Loading");
    EXPECT_FLOAT_EQ(slider->value(), 0.025f);
    // The first half covers destroyed elements; from here on the remaining ones are null pointers.
    overlay->statusLabel = nullptr;
    overlay->processSlider = nullptr;
    UILoadGame::Process(0.5f, 1.0f, "");
    bool called = false;
    // The base 0.025 plus 0.5 gives 0.525. Sixteen steps of a tenth bring it below 0.1 and ten of
    // 0.01 below 0, so 26 steps and the closing frame make 27.
    EXPECT_EQ(RollBack(true, "", called), 27) << "from 0.525";
    EXPECT_TRUE(called);
}

// The overlay on a fading panel under the UI root: the show and the hide
// play the panel's animation and call back at their ends.
class UILoadGamePanel : public TestSupport::UIRootFixture
{
protected:
    void SetUp() override
    {
        UILoadGame::currentProcess = 0.0f;
        UILoadGame::lastFillAmount = 0.0f;
        panel = &Panel("Loading", UIAnimation::NavigationType::None, UIAnimation::Type::FadeIn,
                       UIAnimation::Type::FadeOut);
        percent = Element("Percent", {200.0f, 50.0f}, {0.0f, 0.0f},
                          panel->gameObject().GetComponent<Platform::RectTransform>())
                      .gameObject()
                      .AddComponent<Platform::Text>();
        overlay = panel->gameObject().AddComponent<UILoadGame>();
        // With a panel set, showing and hiding take time, and the status changes only as the
        // animation ends.
        overlay->anim = panel;
        overlay->percentLabel = percent;
        Frames(1);
    }

    // Frames until the panel's status is `status` (at most 120).
    int FramesUntil(UIAnimStatus status)
    {
        // The limit keeps a stuck animation from hanging the test; callers compare the result with
        // 120 to notice it.
        int frames = 0;
        while (UILoadGame::Status() != status && frames < 120)
        {
            Frames(1);
            ++frames;
        }
        return frames;
    }

    UIAnimation* panel = nullptr;
    Platform::Text* percent = nullptr;
    UILoadGame* overlay = nullptr;
};

TEST_F(UILoadGamePanel, ShowAndHidePlayThePanelAndCallBackAtTheirEnds)
{
    UILoadGame::currentProcess = 0.6f;
    bool shown = false;
    UILoadGame::Init(true, [&shown] { shown = true; });
    EXPECT_EQ(UILoadGame::currentProcess, 0.0f) << "a load starts from 0";
    EXPECT_EQ(percent->text, "0");
    EXPECT_FALSE(shown) << "the callback waits for the show's end";
    EXPECT_LT(FramesUntil(UIAnimStatus::IsShow), 120);
    // The callback may come a frame after the status changes, so one more frame runs before it is
    // checked.
    Frames(1);
    EXPECT_TRUE(shown);

    UILoadGame::Hide();
    EXPECT_LT(FramesUntil(UIAnimStatus::IsHide), 120);

    bool hidden = false;
    UILoadGame::Init(true);
    FramesUntil(UIAnimStatus::IsShow);
    UILoadGame::Init(false, [&hidden] { hidden = true; });
    EXPECT_LT(FramesUntil(UIAnimStatus::IsHide), 120);
    Frames(1);
    EXPECT_TRUE(hidden);
}

TEST_F(UILoadGamePanel, RollBackHidesThePanelThenCallsBack)
{
    UILoadGame::Init(true);
    FramesUntil(UIAnimStatus::IsShow);
    // Set once the show is over, because Init clears it. A tenth of 0.02 is below the smallest
    // step, so the bar falls by 0.01 a frame and is down within the three frames run below.
    UILoadGame::currentProcess = 0.02f;
    bool called = false;
    auto& host = scene().CreateObject("Host");
    struct Runner : Platform::Component
    {
    };
    auto* runner = host.AddComponent<Runner>();
    runner->StartRoutine(UILoadGame::DoRollBack([&called] { called = true; }, true, "Failed"));
    Frames(3);
    EXPECT_NE(UILoadGame::Status(), UIAnimStatus::IsShow) << "the bar is down and the panel hides";
    EXPECT_FALSE(called) << "the handler waits for the hide's end";
    EXPECT_LT(FramesUntil(UIAnimStatus::IsHide), 120);
    Frames(1);
    EXPECT_TRUE(called);
}

} // namespace
