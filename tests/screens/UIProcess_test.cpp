/*
 * Drives the run's progress bar through the events of GameStatistics and through its own Init,
 * SetProcess, Show and Hide, then reads the outcome from the slider, the markers and the log. The
 * fixture builds a holder with two marks, a slider and three pairs of markers and hands them to
 * the component. Status, checkpoint index, checkpoint lists and content rectangle are static in
 * UIProcess, so SetUp first resets the status and the index. Time passes through Frames, 60 to the
 * second.
 */
#include "gameplay/GameStatistics.h"
#include "platform/ui/Slider.h"
#include "screens/UIProcess.h"
#include "tests/support/LogCapture.h"
#include "tests/support/UIFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

class UIProcessTest : public TestSupport::UIFixture
{
protected:
    void SetUp() override
    {
        UIProcess::status = UIAnimStatus::IsHide;
        UIProcess::currentCheckPoint = -1;
        // Built under an inactive object, so every part is set before the
        // bar comes alive.
        Platform::RectTransform& holder = Element("Holder", {1000.0f, 200.0f});
        holder.gameObject().SetActive(false);
        Platform::RectTransform& bar = Element("Bar", {1000.0f, 100.0f}, {0.0f, 0.0f}, &holder);
        hide = &Element("HidePos", {10.0f, 10.0f}, {0.0f, 300.0f}, &holder);
        show = &Element("ShowPos", {10.0f, 10.0f}, {0.0f, 0.0f}, &holder);
        Platform::RectTransform& content = Element("Slider", {1000.0f, 40.0f}, {0.0f, -50.0f}, &bar);
        slider = content.gameObject().AddComponent<Platform::Slider>();
        process = bar.gameObject().AddComponent<UIProcess>();
        process->hidePos = hide;
        process->showPos = show;
        process->processSlider = slider;
        // Index i of both lists belongs to the same checkpoint, and three pairs match the three
        // values that a total of 1 yields in the first test.
        for (int i = 0; i < 3; ++i)
        {
            plain.push_back(&Element("Plain", {20.0f, 20.0f}, {0.0f, 0.0f}, &content).gameObject());
            reached.push_back(&Element("Reached", {20.0f, 20.0f}, {0.0f, 0.0f}, &content).gameObject());
        }
        process->checkPointDefault = plain;
        process->checkPointComplete = reached;
        holder.gameObject().SetActive(true);
        Frames(1);
    }

    std::vector<bool> Reached() const
    {
        std::vector<bool> states;
        for (const auto* marker : reached)
        {
            states.push_back(marker->activeSelf());
        }
        return states;
    }

    Platform::RectTransform* hide = nullptr;
    Platform::RectTransform* show = nullptr;
    Platform::Slider* slider = nullptr;
    UIProcess* process = nullptr;
    std::vector<Platform::GameObject*> plain;
    std::vector<Platform::GameObject*> reached;
};

TEST_F(UIProcessTest, EachRunsTotalPlacesTheMarkersAndStarsMarkThemReached)
{
    GameStatistics::OnTotalProcessChanged.Raise(1.0f);
    EXPECT_FLOAT_EQ(slider->maxValue, 1.0f);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    ASSERT_EQ(UIProcess::checkPointValueList.size(), 3u);
    // With a total of 1, a checkpoint's value and its fraction of the bar are the same number, so
    // one list checks both.
    const std::vector<float> steps = {0.3f, 0.6f, 1.0f};
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(plain[i]->GetComponent<Platform::RectTransform>()->anchorMin.x, steps[i]);
        EXPECT_FLOAT_EQ(UIProcess::checkPointValueList[i], steps[i]);
        EXPECT_TRUE(plain[i]->activeSelf());
    }
    EXPECT_EQ(UIProcess::CheckPointPosList.size(), 3u);
    EXPECT_EQ(Reached(), (std::vector<bool>{false, false, false}));

    struct Case
    {
        int stars;
        std::vector<bool> reached;
    };
    const std::vector<Case> cases = {{0, {false, false, false}},
                                     {1, {true, false, false}},
                                     {2, {true, true, false}},
                                     {3, {true, true, true}}};
    // The cases share one bar with no reset between them: 2 stars arrive on top of 1 and must
    // leave the first marker lit.
    for (const Case& c : cases)
    {
        GameStatistics::OnStarsChanged.Raise(c.stars);
        EXPECT_EQ(Reached(), c.reached) << "stars " << c.stars;
    }

    // The next run's Init clears them.
    GameStatistics::OnTotalProcessChanged.Raise(1.0f);
    EXPECT_EQ(Reached(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(UIProcess::currentCheckPoint, -1);

    // The event moves the slider within the call, while SetProcess takes time: 30 frames are 0.5
    // s, its second argument.
    GameStatistics::OnProcessChanged.Raise(0.4f);
    EXPECT_FLOAT_EQ(slider->value(), 0.4f);
    process->SetProcess(0.8f, 0.5f);
    Frames(30);
    EXPECT_FLOAT_EQ(slider->value(), 0.8f);
}

TEST_F(UIProcessTest, ShowAndHideSlideTheContentBetweenItsMarks)
{
    Platform::RectTransform* content = UIProcess::contentRect;
    ASSERT_NE(content, nullptr);
    EXPECT_FALSE(content->gameObject().activeSelf());
    // Hidden content rests on the hide mark, at 300. The show mark was built at 0 but reads -50
    // here, the y given to the slider element, so it has been moved before the first Show.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 300.0f);
    EXPECT_FLOAT_EQ(show->anchoredPosition().y, -50.0f);

    int shown = 0;
    // The second request comes while the first is still pending, and the two together give one
    // callback.
    process->Show([&shown] { ++shown; });
    process->Show([&shown] { ++shown; });
    EXPECT_TRUE(content->gameObject().activeSelf());
    // 0.125 s of waiting and 0.125 s of sliding.
    Frames(14);
    EXPECT_EQ(shown, 0);
    Frames(1);
    EXPECT_EQ(shown, 1);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, -50.0f);

    int hidden = 0;
    process->Hide([&hidden] { ++hidden; });
    // Eight frames are 0.133 s: enough for one slide of 0.125 s, but not for a wait before it as
    // well.
    Frames(8);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(content->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 300.0f);
    // The content is hidden already, so this callback is not called and the count stays at 1.
    process->Hide([&hidden] { ++hidden; });
    EXPECT_EQ(hidden, 1);
}

TEST_F(UIProcessTest, MissingPartsAreLogged)
{
    TestSupport::LogCapture log;
    process->checkPointDefault.clear();
    process->Init(1.0f, {0.5f});
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "checkPointDefault NULL"));
    // The marker list is still empty, so the slider's error must be logged even when both parts
    // are missing.
    process->processSlider = nullptr;
    process->Init(1.0f, {0.5f});
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "processSlider NULL"));
}

} // namespace
