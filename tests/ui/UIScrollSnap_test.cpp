/*
 * Checks how a vertical list and a horizontal carousel come to rest on an item after a drag, an
 * overscroll, a swipe or a direct call. Each fixture builds a scroll view with an item template
 * and a centre mark, loads the engine, adds items at fixed places and then calls UpdateLayout,
 * which the list needs after its items change. The tests move the content or ask for an index,
 * step frames and compare the content's position with the recorded change reports. Durations turn
 * into frames at 60 a second, so 0.5 s is 30 frames.
 */
#include "platform/scene/Time.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"
#include "ui/UIScrollSnap.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Platform;

namespace
{

// A vertical list of items 200 high whose centre is the world origin; item
// i hangs at local y -(200 i + 100) in the content, so the content's
// anchored y 200 i + 100 centres it.
class UIScrollSnapVerticalTest : public TestSupport::EngineFixture
{
protected:
    // Wires every part before the engine loads and adds the items after it. The content starts at
    // 100, which centres item 0, and UpdateLayout runs last so that it sees the final places.
    UIScrollSnapVertical& Build(int count)
    {
        auto& root = scene().CreateObject("List");
        root.AddComponent<RectTransform>();
        scroll = root.AddComponent<ScrollView>();
        // With free movement and no inertia the scroll view doesn't pull the content itself, so
        // the motion the tests see comes from the list's own glide.
        scroll->movementType = ScrollView::MovementType::Unrestricted;
        scroll->inertia = false;
        auto& contentObject = scene().CreateObject("Content");
        contentObject.SetParent(&root, false);
        content = contentObject.AddComponent<RectTransform>();
        scroll->content = content;
        auto& centre = scene().CreateObject("Center");
        auto& itemTemplate = scene().CreateObject("Item");
        itemTemplate.AddComponent<RectTransform>()->SetSizeDelta(Vector2(300.0f, 200.0f));
        auto& card = scene().CreateObject("Card");
        card.SetParent(&itemTemplate, false);
        // The effect pass fades and hides this child, while the scale, turn and depth go to the
        // item around it.
        card.AddComponent<CanvasGroup>();
        list = root.AddComponent<UIScrollSnapVertical>();
        list->item = &itemTemplate;
        list->centerTransform = centre.AddComponent<RectTransform>();
        list->onChangedEvent.Bind([this](int index) { reports.push_back({index, Time::frameCount()}); });
        engine.Load();
        for (int i = 0; i < count; ++i)
        {
            auto* made = list->Add<RectTransform>(-1, false);
            // Places are set by hand: item 0 at -100, item 3 at -700 and item 6 at -1300.
            made->transform().SetLocalPosition(
                Vector3(0.0f, -(200.0f * static_cast<float>(i) + 100.0f), 0.0f));
        }
        content->SetAnchoredPosition(Vector2(0.0f, 100.0f));
        list->UpdateLayout();
        return *list;
    }

    float ContentY() const { return content->anchoredPosition().y; }
    // The index isn't checked here, so it must be below the number of items built; the same holds
    // for the card.
    Transform& ItemAt(int i) const { return *list->items[static_cast<std::size_t>(i)].transform(); }
    GameObject& CardOf(int i) const { return *list->items[static_cast<std::size_t>(i)].child.Get(); }

    // A drag that leaves the content at y.
    void DragTo(float y)
    {
        // The event carries no positions. The content is moved between the two calls, as a scroll
        // view would do during a drag.
        PointerEventData data;
        list->OnBeginDrag(data);
        content->SetAnchoredPosition(Vector2(0.0f, y));
        list->OnEndDrag(data);
    }

    // The frame is kept with the index because some tests check when a report came, not only which
    // item it named.
    struct Report
    {
        int index;
        std::int64_t frame;
    };

    ScrollView* scroll = nullptr;
    RectTransform* content = nullptr;
    UIScrollSnapVertical* list = nullptr;
    std::vector<Report> reports;
};

} // namespace

TEST_F(UIScrollSnapVerticalTest, ADraggedListSettlesOnTheNearestItemOnTheFrameClock)
{
    Build(7);
    // Lets the first snap onto item 0 finish, so its report can be cleared and doesn't mix with
    // the ones under test.
    Frames(20);
    ASSERT_EQ(list->currentIndex, 0);
    reports.clear();
    // Item 3 ends 70 above the centre, item 4 130 below it.
    DragTo(770.0f);
    const std::int64_t released = Time::frameCount();
    Frames(1);
    EXPECT_EQ(list->currentIndex, 3) << "the effect pass takes the nearest item";
    // Next frame the distances rest: glide 70 x 0.0025 = 0.175 s (0.15 at
    // least), 11 frames, then the zero "delayTime" wait of one frame.
    Frames(40);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].index, 3);
    // The 14 frames are one for the effect pass, one in which the distances rest, 11 for the glide
    // (0.175 x 60 = 10.5, rounded up) and one for the wait.
    EXPECT_EQ(reports[0].frame, released + 14);
    // Item 3 is centred at 200 x 3 + 100 = 700, so the glide took back the 70 of the drag.
    EXPECT_FLOAT_EQ(ContentY(), 700.0f);
    EXPECT_FALSE(list->isChanging);
    EXPECT_TRUE(scroll->dragEnabled);
}

TEST_F(UIScrollSnapVerticalTest, OverscrollGlidesBackToTheFirstOrLastAndReportsHalfASecondLater)
{
    Build(7);
    Frames(20);
    reports.clear();
    // More than 50 below deltaMin (100).
    content->SetAnchoredPosition(Vector2(0.0f, 49.0f));
    const std::int64_t moved = Time::frameCount();
    // The report is due 70 frames after the move, so 80 frames would also show an unwanted second
    // one.
    Frames(80);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].index, 0);
    // Glide 0.15 + 0.5 s (39 frames), then the 0.5 s wait (30 frames).
    EXPECT_EQ(reports[0].frame, moved + 1 + 39 + 30);
    EXPECT_FLOAT_EQ(ContentY(), 100.0f);

    reports.clear();
    // More than 50 past deltaMax (100 + 1200).
    content->SetAnchoredPosition(Vector2(0.0f, 1351.0f));
    Frames(100);
    ASSERT_FALSE(reports.empty());
    // Only the last report is compared, so the number of reports on the way to item 6 is left
    // open.
    EXPECT_EQ(reports.back().index, 6);
    EXPECT_FLOAT_EQ(ContentY(), 1300.0f);

    reports.clear();
    // Exactly 50 past is no overscroll, and the nearest item is still the
    // one last snapped to: a resting list snaps only once.
    content->SetAnchoredPosition(Vector2(0.0f, 1350.0f));
    Frames(100);
    // At 1350 the list stays 50 away from item 6 and isn't pulled back, since that index has
    // already been snapped to.
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(list->currentIndex, 6);
    EXPECT_FLOAT_EQ(ContentY(), 1350.0f);
}

TEST_F(UIScrollSnapVerticalTest, EffectPassByDistanceFromTheCentre)
{
    Build(7);
    list->alphaExtra = 1.0f;
    content->SetAnchoredPosition(Vector2(0.0f, 100.0f));
    list->UpdateLayout();
    // The columns follow from r. Item 1 at -200 has r = 1 - 200 / 600 = 2/3, which is its alpha; 1
    // - r = 1/3 gives a turn of 360 - 1/3 degrees and a depth of 220 / 3. The scale is 0.85 for
    // each row away from the centre, and at r = 0 the card is switched off.
    struct Case
    {
        int item;
        float y;
        float alpha;
        float scale;
        float turn;
        float depth;
        bool shown;
    };
    // topY 600 and bottomY -600 (3 items); r = 1 - |y / 600|.
    const std::vector<Case> cases = {
        {0, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, true},
        {1, -200.0f, 2.0f / 3.0f, 0.85f, 360.0f - 1.0f / 3.0f, 220.0f / 3.0f, true},
        {2, -400.0f, 1.0f / 3.0f, 0.85f, 360.0f - 2.0f / 3.0f, 220.0f * 2.0f / 3.0f, true},
        {3, -600.0f, 0.0f, 0.85f, 359.0f, 220.0f, false},
    };
    for (const Case& c : cases)
    {
        Transform& placed = ItemAt(c.item);
        EXPECT_NEAR(placed.position().y, c.y, 1e-3f) << c.item;
        EXPECT_NEAR(CardOf(c.item).GetComponent<CanvasGroup>()->alpha, c.alpha, 1e-4f) << c.item;
        EXPECT_NEAR(placed.localScale().x, c.scale, 1e-4f) << c.item;
        EXPECT_NEAR(placed.localScale().z, 0.0f, 1e-6f) << c.item;
        const float turn = placed.localEulerAngles().y;
        // Angles wrap at 360. When the expected turn is above 180, a small reading gets 360 added,
        // so 0.1 is compared as 360.1 with 359.67 and not as a whole turn away.
        EXPECT_NEAR(turn < 180.0f ? turn + (c.turn > 180.0f ? 360.0f : 0.0f) : turn, c.turn, 1e-2f) << c.item;
        EXPECT_NEAR(placed.localPosition().z, c.depth, 1e-2f) << c.item;
        EXPECT_EQ(CardOf(c.item).activeSelf(), c.shown) << c.item;
    }
    // Item 4 lies at 100 - 900 = -800, past the lower edge at -600.
    EXPECT_FALSE(CardOf(4).activeSelf()) << "beyond bottomY";
    EXPECT_EQ(list->currentIndex, 0);
}

TEST_F(UIScrollSnapVerticalTest, TiesGoToTheLaterIndex)
{
    Build(7);
    // At 200 item 0 lies 100 above the centre and item 1 lies 100 below it, so the distances are
    // equal.
    content->SetAnchoredPosition(Vector2(0.0f, 200.0f));
    list->UpdateLayout();
    EXPECT_FLOAT_EQ(list->distance[0], list->distance[1]);
    EXPECT_EQ(list->currentIndex, 1);
}

TEST_F(UIScrollSnapVerticalTest, ScrollToClampsRefusesWhileChangingAndTimesItsGlide)
{
    Build(4);
    // The rate is 0.0025 s per unit, held between 0.15 and 1.25 s: 600 units would take 1.5 s and
    // are cut to 1.25, while 50 units would take 0.125 s and are raised to 0.15. The third
    // argument is extra time, and a sum below zero ends as 0.
    EXPECT_FLOAT_EQ(list->GlideDuration(100.0f, 700.0f, 0.0f), 1.25f);
    EXPECT_FLOAT_EQ(list->GlideDuration(650.0f, 700.0f, 0.0f), 0.15f);
    EXPECT_FLOAT_EQ(list->GlideDuration(650.0f, 700.0f, -9999.0f), 0.0f) << "below 0 counts as 0";

    // A negative index is ignored, whereas one past the end is taken as the last item: 10 becomes
    // 3 in a list of four.
    list->ScrollTo(-1, true, 0.0f, false, nullptr);
    EXPECT_FALSE(list->isChanging);
    list->ScrollTo(10, true, 0.0f, false, nullptr);
    EXPECT_EQ(list->currentIndex, 3);
    EXPECT_TRUE(list->isChanging);
    // Dragging is off while the snap runs, so a finger can't work against the glide.
    EXPECT_FALSE(scroll->dragEnabled);
    list->ScrollTo(1, true, 0.0f, false, nullptr);
    EXPECT_EQ(list->currentIndex, 3) << "refused while a snap runs";
    // The glide from 100 to 700 takes 1.25 s, or 75 frames, so 120 leave room for the report after
    // it.
    Frames(120);
    EXPECT_FLOAT_EQ(ContentY(), 700.0f);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().index, 3);

    // The stage list's jump: forced, at once.
    list->ScrollTo(1, true, -9999.0f, true, nullptr);
    // The extra time of -9999 brings the glide down to 0 s, so a few frames are enough to arrive
    // at 300 and report.
    Frames(3);
    EXPECT_FLOAT_EQ(ContentY(), 300.0f);
    EXPECT_EQ(reports.back().index, 1);
}

TEST_F(UIScrollSnapVerticalTest, ItemsChangedWithoutUpdateLayoutAreReportedNotReadPastTheArrays)
{
    Build(3);
    TestSupport::LogCapture log;
    // Add puts the item in the list but doesn't enlarge the arrays that UpdateLayout sizes, so the
    // next frame finds the two out of step.
    list->Add<RectTransform>(-1, false);
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "call UpdateLayout"));
    list->UpdateLayout();
    // The earlier error would still be found in the log, so it is cleared before checking that the
    // layout update ended the complaint.
    log.Clear();
    Frames(1);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "call UpdateLayout"));
}

TEST_F(UIScrollSnapVerticalTest, AnEmptyListHasBoundsAndNoCrash)
{
    Build(0);
    EXPECT_TRUE(list->distance.empty());
    EXPECT_FLOAT_EQ(list->minDistance, 0.0f);
    Frames(10);
    // With no items there is no index to clamp to, so the call must leave without marking the list
    // as changing, or nothing would ever end that state.
    list->ScrollTo(0, true, 0.0f, false, nullptr);
    EXPECT_FALSE(list->isChanging);
}

namespace
{

// A horizontal carousel of items 300 wide with page dots; item i sits at
// local x 300 i + 100, so the content's x -(300 i + 100) centres it.
class UIScrollSnapHorizontalTest : public TestSupport::EngineFixture
{
protected:
    // Works like the vertical build, with a row of dots added. The indicator is connected before
    // the items are added, since each added item brings its own dot.
    UIScrollSnapHorizontal& Build(int count)
    {
        auto& root = scene().CreateObject("Carousel");
        root.AddComponent<RectTransform>();
        scroll = root.AddComponent<ScrollView>();
        scroll->movementType = ScrollView::MovementType::Unrestricted;
        scroll->inertia = false;
        auto& contentObject = scene().CreateObject("Content");
        contentObject.SetParent(&root, false);
        content = contentObject.AddComponent<RectTransform>();
        scroll->content = content;
        auto& itemTemplate = scene().CreateObject("Item");
        itemTemplate.AddComponent<RectTransform>()->SetSizeDelta(Vector2(300.0f, 200.0f));
        auto& dotsObject = scene().CreateObject("Dots");
        auto* dots = dotsObject.AddComponent<UIDotsIndicator>();
        auto& dotTemplate = scene().CreateObject("Dot");
        dotTemplate.AddComponent<Toggle>();
        dots->item = &dotTemplate;
        dots->contentRect = dotsObject.AddComponent<RectTransform>();
        list = root.AddComponent<UIScrollSnapHorizontal>();
        list->item = &itemTemplate;
        list->centerTransform = scene().CreateObject("Center").AddComponent<RectTransform>();
        list->dotHelper = dots;
        list->OnChanged.AddListener([this](int index) { changed.push_back(index); });
        engine.Load();
        for (int i = 0; i < count; ++i)
        {
            auto* made = list->Add<RectTransform>(-1, false);
            made->transform().SetLocalPosition(Vector3(300.0f * static_cast<float>(i) + 100.0f, 0.0f, 0.0f));
        }
        content->SetAnchoredPosition(Vector2(-100.0f, 0.0f));
        list->UpdateLayout();
        // Thirty frames let the opening snap finish. Its report is then dropped, so each test
        // starts at rest on item 0 with an empty record.
        Frames(30);
        changed.clear();
        return *list;
    }

    // Places the content and sets its speed before OnEndDrag, because the end of the drag is where
    // both are judged when useFastSwipe is on.
    void Swipe(float toX, float velocity)
    {
        PointerEventData data;
        list->OnBeginDrag(data);
        content->SetAnchoredPosition(Vector2(toX, 0.0f));
        scroll->SetVelocity(Vector2(velocity, 0.0f));
        list->OnEndDrag(data);
    }

    ScrollView* scroll = nullptr;
    RectTransform* content = nullptr;
    UIScrollSnapHorizontal* list = nullptr;
    std::vector<int> changed;
};

} // namespace

TEST_F(UIScrollSnapHorizontalTest, DotsFollowTheItemsAndSnaps)
{
    Build(3);
    ASSERT_EQ(list->dotHelper->itemsLength(), 3);
    EXPECT_TRUE(list->dotHelper->Get<Toggle>(0)->isOn()) << "the first snap switched its dot on";
    Toggle* third = list->dotHelper->Get<Toggle>(2);
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(third->isOn());
    EXPECT_FALSE(list->isChanging);
    // Exactly one listener per dot: a second one would answer a single switch with two scroll
    // requests.
    EXPECT_EQ(third->onValueChanged.listenerCount(), 1u);
    // Switching a dot on works like a tap on it and starts the snap to its item at once.
    third->SetIsOn(true);
    EXPECT_TRUE(list->isChanging);
    Frames(90);
    EXPECT_EQ(changed, std::vector<int>{2});
    // Item 2 is centred at -(300 x 2 + 100) = -700.
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -700.0f);
    list->RemoveChild(2, true);
    EXPECT_EQ(list->dotHelper->itemsLength(), 2) << "its dot goes with the item";
}

TEST_F(UIScrollSnapHorizontalTest, FastSwipesStepAndSlowShortOnesGlideBack)
{
    Build(3);
    list->useFastSwipe = true;
    // Moved left (the content's x fell) fast: the next item.
    Swipe(-160.0f, -900.0f);
    // The content moved only 60 from item 0's place at -100, well under half an item (150), so the
    // speed alone decided the step. The speed is cleared at the end of the drag.
    EXPECT_FLOAT_EQ(scroll->velocity().x, 0.0f);
    Frames(90);
    EXPECT_EQ(changed, std::vector<int>{1});

    changed.clear();
    // Slow and less than half an item: back to the same item.
    Swipe(-300.0f, 10.0f);
    // Item 1 rests at -400 and the swipe ended 100 away from it, less than 150. The glide back is
    // reported too, although the index stays the same.
    Frames(90);
    EXPECT_EQ(changed, std::vector<int>{1});
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -400.0f);

    changed.clear();
    // Slow and more than half an item to the right: the previous item.
    Swipe(-200.0f, 10.0f);
    // This swipe ended 200 from -400, more than half an item, so it goes to item 0 although it was
    // slow.
    Frames(90);
    EXPECT_EQ(changed, std::vector<int>{0});
}

TEST_F(UIScrollSnapHorizontalTest, WithoutFastSwipeTheDragEndWaitsForTheSettleTest)
{
    Build(3);
    PointerEventData data;
    list->OnBeginDrag(data);
    // At -380 item 1 is 20 away and item 0 is 280 away, so the nearest one is clear.
    content->SetAnchoredPosition(Vector2(-380.0f, 0.0f));
    list->OnEndDrag(data);
    EXPECT_FALSE(list->isChanging) << "no glide started at the drag's end";
    Frames(90);
    EXPECT_EQ(changed, std::vector<int>{1}) << "the settle test snapped to the nearest";
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -400.0f);
}

TEST_F(UIScrollSnapVerticalTest, AGlideBackFromAFastDragPastTheEndStopsTheInertia)
{
    Build(7);
    scroll->inertia = true;
    Frames(20);
    reports.clear();
    // Released 70 past the first item, still flying outwards.
    PointerEventData data;
    list->OnBeginDrag(data);
    content->SetAnchoredPosition(Vector2(0.0f, 30.0f));
    // The content is already 70 below the first item's place, past the allowed 50, and this speed
    // carries it further out. If the glide left it in place, the inertia would go on moving the
    // content.
    scroll->SetVelocity(Vector2(0.0f, -800.0f));
    list->OnEndDrag(data);
    Frames(200);
    // Both the speed and the single report matter: leftover speed would push the content off again
    // and call for another glide.
    EXPECT_EQ(scroll->velocity(), (Vector2{0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(ContentY(), 100.0f);
    ASSERT_EQ(reports.size(), 1u) << "one glide, not a second to mend the first";
    EXPECT_EQ(reports[0].index, 0);
}

TEST_F(UIScrollSnapVerticalTest, PartsDestroyedUnderTheListAreSkipped)
{
    Build(4);
    Frames(20);
    // The list is rebuilt while it glides: the content and its items go.
    reports.clear();
    list->ScrollTo(3, true, 0.0f, false, nullptr);
    Frames(5);
    // The content goes about ten frames before the end of nothing but its own motion: the glide
    // has run for 5 of its 75 frames, so the rest has to run without an object to move.
    scene().Destroy(content->gameObject());
    Frames(5);
    // The items went with the content, so the layout has to be rebuilt over entries whose objects
    // are gone.
    list->UpdateLayout();
    // The 1.25 s glide still ends and reports, and hand scrolling comes back.
    Frames(80);
    EXPECT_FALSE(list->isChanging);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].index, 3);
    // Dragging was switched off when the snap began. It has to come back even when the content is
    // lost on the way, or the list could no longer be moved by hand.
    EXPECT_TRUE(scroll->dragEnabled);
    // The centre mark and the scroll view go too.
    scene().Destroy(list->centerTransform->gameObject());
    // Only the scroll component is destroyed. The list sits on the same object and has to live on
    // for the calls below.
    scene().Destroy(*scroll);
    Frames(2);
    PointerEventData data;
    list->OnBeginDrag(data);
    list->OnEndDrag(data);
    EXPECT_FALSE(list->isChanging);
    // With no content to move a snap ends at once rather than leaving the
    // list changing for good.
    reports.clear();
    list->ScrollTo(1, true, 0.0f, false, nullptr);
    // The end comes within the call itself, before any frame, and still sets the index and reports
    // it.
    EXPECT_FALSE(list->isChanging);
    EXPECT_EQ(list->currentIndex, 1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].index, 1);
    list->ScrollUp();
    Frames(60);
    // ScrollUp steps to the next lower index, here from 1 to 0, which shows that the list still
    // accepts requests without its parts.
    EXPECT_EQ(list->currentIndex, 0);
}

TEST_F(UIScrollSnapHorizontalTest, ASlowSwipeGlidesBackWithoutTheInertiaUnderIt)
{
    Build(3);
    scroll->inertia = true;
    list->useFastSwipe = true;
    // Brings the carousel to item 1 at -400 first, so the swipe below could go either way.
    list->ScrollTo(1, true, 0.0f, false, nullptr);
    Frames(90);
    changed.clear();
    // Slower than a fast swipe, less than half an item: back to item 1.
    Swipe(-330.0f, 150.0f);
    // The swipe ends 70 from item 1 at a speed of 150, too slow and too short for a step. The many
    // frames would show any drift that the inertia adds after the glide.
    Frames(200);
    EXPECT_EQ(changed, std::vector<int>{1});
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -400.0f);
    EXPECT_EQ(scroll->velocity(), (Vector2{0.0f, 0.0f}));
}

TEST_F(UIScrollSnapHorizontalTest, GoneDotsAreSkipped)
{
    Build(3);
    list->ScrollTo(2, true, 0.0f, false, nullptr);
    // The dots go while the snap to item 2 is running, so its end finds no dot to switch on and
    // must still report.
    scene().Destroy(list->dotHelper->gameObject());
    Frames(90);
    EXPECT_EQ(changed, std::vector<int>{2});
    // Removing items normally removes their dots as well; here both calls have to manage without
    // the indicator, and the frames after them let any delayed work run.
    list->RemoveChild(0, true);
    list->RemoveAllChildren(true);
    Frames(2);
}
