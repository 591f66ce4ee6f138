/*
 * Drives a horizontal pager in a small hand-built scene, frame by frame. Build wires the strip,
 * its pages and their contents, hooks a recorder to the static change event, then loads the
 * engine. The tests move between pages by ScrollTo, by drag events or by a dot, and read the
 * outcome from the recorded indices, the page states and the static state of UITabs. The event
 * outlives a test, so the recorder has to come off at the end of each one.
 */
#include "tests/support/EngineFixture.h"
#include "ui/UITabs.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Platform;

namespace
{

class UITabsTest : public TestSupport::EngineFixture
{
protected:
    void TearDown() override { OnChangedIds(); }

    // The event is static while the recorder captures this fixture, so leaving it registered would
    // call into a dead object in a later test. An id of 0 means Build never ran and there is
    // nothing to remove.
    void OnChangedIds()
    {
        if (changedId != 0)
        {
            UITabs::OnChanged.Remove(changedId);
        }
    }

    // Pages 600 wide, 20 apart, in a strip whose visible area is 600 wide.
    UITabs& Build(int pageCount, bool withDots = false)
    {
        auto& root = scene().CreateObject("Tabs");
        root.AddComponent<RectTransform>();
        scroll = root.AddComponent<ScrollView>();
        tabs = root.AddComponent<UITabs>();
        tabs->scrollRect = scroll;
        auto& visible = scene().CreateObject("Visible");
        tabs->contentRectTransform = visible.AddComponent<RectTransform>();
        tabs->contentRectTransform->SetSizeDelta(Vector2(600.0f, 400.0f));
        auto& strip = scene().CreateObject("Strip");
        tabs->tabsRectTransform = strip.AddComponent<RectTransform>();
        tabs->tabsHorizontalLayoutGroup = strip.AddComponent<HorizontalLayoutGroup>();
        tabs->tabsHorizontalLayoutGroup->spacing = 20.0f;
        tabs->tabsHorizontalLayoutGroup->enabled = false;
        for (int i = 0; i < pageCount; ++i)
        {
            auto& page = scene().CreateObject("Page" + std::to_string(i));
            page.AddComponent<RectTransform>()->SetSizeDelta(Vector2(600.0f, 400.0f));
            auto* tab = page.AddComponent<TabObj>();
            auto& content = scene().CreateObject("Content" + std::to_string(i));
            tab->content = Handle<GameObject>(&content);
            contents.push_back(&content);
            tabs->itemsList.push_back(Handle<TabObj>(tab));
            pages.push_back(tab);
        }
        if (withDots)
        {
            auto& dotsObject = scene().CreateObject("Dots");
            auto* dots = dotsObject.AddComponent<UIDotsIndicator>();
            auto& dotTemplate = scene().CreateObject("Dot");
            dotTemplate.AddComponent<Toggle>();
            dots->item = &dotTemplate;
            dots->contentRect = dotsObject.AddComponent<RectTransform>();
            tabs->dotsIndicator = dots;
        }
        // Hooked up before the load, so a change reported during start-up would be recorded too;
        // the tests that expect an empty list rely on there being none.
        changedId = UITabs::OnChanged.Add([this](int index, TabObj*) { changed.push_back(index); });
        engine.Load();
        Frames(2);
        return *tabs;
    }

    static PointerEventData At(float x)
    {
        PointerEventData data;
        data.position = Vector2(x, 100.0f);
        return data;
    }

    ScrollView* scroll = nullptr;
    UITabs* tabs = nullptr;
    std::vector<TabObj*> pages;
    std::vector<GameObject*> contents;
    std::vector<int> changed;
    EventId changedId = 0;
};

} // namespace

TEST_F(UITabsTest, PagesSitSideBySideAndFarContentIsSwitchedOff)
{
    Build(3);
    // Each position is minus half a page, less the index times 620 (width plus spacing): -300,
    // then -300 - 620 = -920, then -300 - 1240 = -1540.
    const std::vector<float> expected = {-300.0f, -920.0f, -1540.0f};
    for (std::size_t i = 0; i < pages.size(); ++i)
    {
        EXPECT_FLOAT_EQ(pages[i]->position, expected[i]) << i;
        EXPECT_EQ(pages[i]->index, static_cast<int>(i));
    }
    EXPECT_EQ(UITabs::CurrentIndex(), 0);
    EXPECT_EQ(UITabs::CurentItem(), pages[0]);
    EXPECT_FALSE(pages[0]->IsSelected()) << "the first page is taken without selecting it";
    EXPECT_FLOAT_EQ(tabs->tabsRectTransform->anchoredPosition().x, -300.0f);
    EXPECT_TRUE(contents[0]->activeSelf());
    EXPECT_FALSE(contents[1]->activeSelf()) << "620 away, beyond the 600 visible";
    EXPECT_FALSE(contents[2]->activeSelf());
    EXPECT_FLOAT_EQ(UITabs::itemWidth, 600.0f);
}

TEST_F(UITabsTest, AMoveTakesThreeQuartersOfTheTimePerPageOnTheFrameClock)
{
    Build(4);
    std::vector<float> deltas;
    pages[0]->OnOutOfScreen.AddListener([&deltas](float delta) { deltas.push_back(delta); });
    UITabs::ScrollTo(3, 0.25f, nullptr);
    EXPECT_TRUE(UITabs::isChanging);
    EXPECT_FALSE(scroll->dragEnabled);
    UITabs::ScrollTo(1, 0.25f, nullptr);
    // 3 x 0.75 x 0.25 = 0.5625 s: 33.75 frames, so done in the 34th.
    Frames(33);
    EXPECT_TRUE(changed.empty());
    Frames(1);
    EXPECT_EQ(changed, std::vector<int>{3}) << "the move asked for during a move was refused";
    EXPECT_EQ(UITabs::CurrentIndex(), 3);
    EXPECT_TRUE(pages[3]->IsSelected());
    EXPECT_FALSE(pages[0]->IsSelected());
    EXPECT_TRUE(scroll->dragEnabled);
    EXPECT_FALSE(UITabs::isChanging);
    EXPECT_TRUE(contents[3]->activeSelf());
    EXPECT_FALSE(contents[0]->activeSelf());
    ASSERT_FALSE(deltas.empty());
    // Page 0 ends three steps of 620 away from the current page, so the last distance reported is
    // 1860.
    EXPECT_FLOAT_EQ(deltas.back(), 1860.0f);
}

TEST_F(UITabsTest, SwipesStepOnlyPastHalfAPageAndARefusedStepLeavesDraggingOff)
{
    Build(2);
    // The distance travelled decides: 500 to 250 is 250, under the limit of 300, while 500 to 100
    // is 400 and over it.
    PointerEventData start = At(500.0f);
    PointerEventData shortEnd = At(250.0f);
    PointerEventData longEnd = At(100.0f);
    tabs->OnBeginDrag(start);
    tabs->OnEndDrag(shortEnd);
    Frames(30);
    EXPECT_TRUE(changed.empty()) << "250 is less than half of 600";
    EXPECT_TRUE(scroll->dragEnabled);

    tabs->OnBeginDrag(start);
    tabs->OnEndDrag(longEnd);
    Frames(30);
    EXPECT_EQ(changed, std::vector<int>{1});

    // Page 1 is the last of two, so this equally long swipe has no target and must add nothing to
    // the list.
    tabs->OnBeginDrag(start);
    EXPECT_TRUE(scroll->dragEnabled);
    tabs->OnEndDrag(longEnd);
    Frames(30);
    EXPECT_EQ(changed, std::vector<int>{1}) << "no page after the last";
    EXPECT_FALSE(scroll->dragEnabled) << "until the next drag starts";
}

TEST_F(UITabsTest, DotsFollowThePageAndMoveTheStrip)
{
    Build(3, true);
    auto* dots = static_cast<UIDotsIndicator*>(tabs->dotsIndicator.Get());
    ASSERT_EQ(dots->itemsLength(), 3);
    Toggle* first = dots->Get<Toggle>(0);
    // Switched off without an event, so that SetCurrentIndex is what turns it on again.
    first->SetIsOnWithoutNotify(false);
    UITabs::SetCurrentIndex(0);
    EXPECT_TRUE(first->isOn()) << "the same index still switches its dot on";

    // SetIsOn does notify, and that event is what makes the strip travel to page 2.
    dots->Get<Toggle>(2)->SetIsOn(true);
    Frames(30);
    EXPECT_EQ(UITabs::CurrentIndex(), 2);

    int selected = 0;
    dots->OnSelected.AddListener([&selected](bool) { ++selected; });
    // Init takes one value per dot: four values replace the three dots made for the pages.
    dots->Init(std::vector<int>{1, 2, 3, 4});
    EXPECT_EQ(dots->itemsLength(), 4);
    dots->Get<Toggle>(1)->SetIsOn(true);
    EXPECT_EQ(selected, 1);
}

TEST_F(UITabsTest, GoneDotsVisibleAreaAndScrollViewAreSkipped)
{
    Build(3, true);
    scene().Destroy(tabs->dotsIndicator->gameObject());
    scene().Destroy(tabs->contentRectTransform->gameObject());
    // Only the component goes here, because the tabs sit on the same object and must survive for
    // the calls below.
    scene().Destroy(*scroll);
    Frames(1);
    UITabs::UpdateLayout();
    UITabs::ScrollTo(2, 0.25f, nullptr);
    Frames(30);
    EXPECT_EQ(changed, std::vector<int>{2});
    EXPECT_EQ(UITabs::DotsIndicator(), nullptr);
    // No expectation follows: getting through the call with the dots gone is the check.
    UITabs::SetCurrentIndex(1);
}
