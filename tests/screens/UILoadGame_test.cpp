// The loading overlay: the single-precision gate arithmetic, absolute
// progress on top of the last step, and the roll-back.
#include "platform/ui/Graphic.h"
#include "screens/UILoadGame.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

class UILoadGameTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        UILoadGame::currentProcess = 0.0f;
        UILoadGame::lastFillAmount = 0.0f;
        auto& object = scene().CreateObject("Loading");
        status = object.AddComponent<Platform::Text>();
        auto& percentObject = scene().CreateObject("Percent");
        percent = percentObject.AddComponent<Platform::Text>();
        slider = object.AddComponent<UISlider>();
        overlay = object.AddComponent<UILoadGame>();
        overlay->statusLabel = status;
        overlay->percentLabel = percent;
        overlay->processSlider = slider;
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
        int frames = 1;
        while (running.IsRunning() && frames < 200)
        {
            Frames(1);
            ++frames;
        }
        return frames;
    }

    class Host : public Platform::Component
    {
    };

    Platform::Text* status = nullptr;
    Platform::Text* percent = nullptr;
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
    const std::vector<float> thresholds = {0.05f, 0.7f, 0.8f, 1.0f};
    for (int advance = 1; advance <= 41; ++advance)
    {
        UILoadGame::Process(-1.0f, 1.0f, "");
        labels.push_back(percent->text);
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
    EXPECT_EQ(status->text, UILoadGame::DefaultStatus);
    EXPECT_FLOAT_EQ(slider->value(), UILoadGame::currentProcess);
    EXPECT_FLOAT_EQ(overlay->fillAmount, UILoadGame::currentProcess);
}

TEST_F(UILoadGameTest, AbsoluteProgressSitsOnTheLastStepAndTheNextStepGoesOnFromIt)
{
    UILoadGame::Init(true);
    for (int i = 0; i < 10; ++i)
    {
        UILoadGame::Process(-1.0f, 1.0f, "");
    }
    UILoadGame::Process(0.5f, 0.9f, "Downloading");
    EXPECT_FLOAT_EQ(UILoadGame::currentProcess, 0.7f);
    EXPECT_EQ(status->text, "Downloading");
    // A later absolute value replaces the earlier one on the same base.
    UILoadGame::Process(0.2f, 0.9f, "Downloading");
    EXPECT_FLOAT_EQ(UILoadGame::currentProcess, 0.43f);
    UILoadGame::Process(-1.0f, 1.0f, "");
    EXPECT_FLOAT_EQ(UILoadGame::currentProcess, 0.455f);
    EXPECT_FLOAT_EQ(UILoadGame::lastFillAmount, 0.455f);
}

TEST_F(UILoadGameTest, InitStartsFromZeroButKeepsTheLastStepUntilTheFirstAdvance)
{
    UILoadGame::Process(-1.0f, 1.0f, "");
    UILoadGame::Init(true);
    EXPECT_EQ(UILoadGame::currentProcess, 0.0f);
    EXPECT_EQ(UILoadGame::lastFillAmount, 0.025f);
    UILoadGame::Process(-1.0f, 1.0f, "");
    EXPECT_EQ(UILoadGame::lastFillAmount, 0.025f);
}

struct RollBackCase
{
    float from;
    bool autoHide;
    int frames;
    const char* lastPercent;
};

void PrintTo(const RollBackCase& c, std::ostream* out)
{
    *out << "from " << c.from << (c.autoHide ? " hiding" : "");
}

class UILoadGameRollBack : public UILoadGameTest, public testing::WithParamInterface<RollBackCase>
{
};

TEST_P(UILoadGameRollBack, FallsByATenthAtLeastAHundredthAFrame)
{
    const RollBackCase& c = GetParam();
    UILoadGame::Init(true);
    UILoadGame::currentProcess = c.from;
    bool called = false;
    EXPECT_EQ(RollBack(c.autoHide, "Failed", called), c.frames);
    EXPECT_LE(UILoadGame::currentProcess, 0.0f);
    EXPECT_EQ(percent->text, c.lastPercent);
    EXPECT_EQ(status->text, "Failed");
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
    scene().Destroy(overlay->gameObject());
    Frames(1);
    UILoadGame::Process(-1.0f, 1.0f, "");
    EXPECT_EQ(UILoadGame::currentProcess, 0.025f);
    EXPECT_EQ(UILoadGame::Status(), UIAnimStatus::IsHide);
}

} // namespace
