/*
 * Follows panels through their show and hide animations: where a slide starts and ends, which
 * status and event comes when, and what happens to calls that arrive at a bad moment. Show puts
 * the panel at its starting state at once, later frames move it, and the end of the animation sets
 * the settled status and runs the callbacks. Panels with a navigation role also enter a shared
 * UIManager registry, which decides whether another panel of that role may show. Most tests need
 * the root fixture and one frame for the panels to start; the tests without a root check what is
 * left when that is absent. Frame counts follow from 60 frames to a second.
 */
#include "platform/scene/Time.h"
#include "tests/ui/UIFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using Platform::Vector2;
using Nav = UIAnimation::NavigationType;
using Type = UIAnimation::Type;
using Move = UIAnimation::MovePosition;

namespace
{

class PanelAnimation : public TestSupport::UIRootFixture
{
protected:
    // Runs one frame so that the root objects have started before a test adds its own panels.
    void SetUp() override { Frames(1); }
};

} // namespace

TEST_F(PanelAnimation, SlideInFromTheRightEdgeIgnoresTheTimeScale)
{
    UIAnimation& panel = Panel("Shop", Nav::Screen, Type::SlideIn, Type::SlideOut);
    panel.startPos = Move::RightScreenEdge;
    panel.endPos = Move::LeftScreenEdge;
    Watch(panel);
    // The panel needs a frame of its own to start. Only then is it a hidden panel that Show can
    // bring in.
    Frames(1);
    std::vector<UIAnimStatus> statuses;
    panel.OnStatusChanged.AddListener([&statuses](UIAnimStatus status) { statuses.push_back(status); });
    // A scale of zero stops game time, so the slide can finish only if it counts unscaled time.
    Platform::Time::SetTimeScale(0.0f);
    bool started = false;
    bool completed = false;
    panel.Show([&started] { started = true; }, [&completed] { completed = true; }, false);
    // No frame has run since Show, so the status and the starting position are set inside the call
    // itself.
    EXPECT_EQ(panel.Status(), UIAnimStatus::IsAnimationShow);
    // 400 wide with pivot x 0.5 on a canvas 1080 wide: 540 + 200.
    EXPECT_EQ(panel.rectTransform->anchoredPosition(), (Vector2{740.0f, 0.0f}));
    EXPECT_TRUE(panel.gameObject().activeSelf());
    // 0.25 s at full speed although the game is paused.
    EXPECT_EQ(Until([&completed] { return completed; }), 15);
    EXPECT_TRUE(started);
    EXPECT_EQ(panel.rectTransform->anchoredPosition(), (Vector2{0.0f, 0.0f}));
    EXPECT_EQ(panel.Status(), UIAnimStatus::IsShow);
    EXPECT_EQ(events, (std::vector<std::string>{"Shop started", "Shop shown"}));

    // The hide slides out to the left edge and switches the panel off.
    bool hidden = false;
    // The way out uses endPos, not the edge it came from: -(540 + 200) = -740.
    panel.Hide([&hidden] { hidden = true; });
    Frames(1);
    EXPECT_LT(panel.rectTransform->anchoredPosition().x, 0.0f);
    EXPECT_GT(Until([&hidden] { return hidden; }), 0);
    EXPECT_EQ(panel.rectTransform->anchoredPosition(), (Vector2{-740.0f, 0.0f}));
    EXPECT_FALSE(panel.gameObject().activeSelf());
    EXPECT_EQ(statuses, (std::vector<UIAnimStatus>{UIAnimStatus::IsAnimationShow, UIAnimStatus::IsShow,
                                                   UIAnimStatus::IsAnimationHide, UIAnimStatus::IsHide}));
    // The time scale is static and would otherwise stay at zero for the tests that follow.
    Platform::Time::SetTimeScale(1.0f);
}

TEST_F(PanelAnimation, FadeRunsTheOpacityAndTheHideEndsInOrder)
{
    UIAnimation& panel = Panel("Menu", Nav::Menu, Type::FadeIn, Type::FadeOut);
    panel.hideAtEnd = false;
    Watch(panel);
    Frames(1);
    // The third callback belongs to the next hide, not to this show, so it stays pending while the
    // panel is on screen.
    panel.Show(
        nullptr, nullptr, [this] { events.push_back("one-shot"); }, false);
    ASSERT_NE(panel.canvasGroup, nullptr);
    EXPECT_EQ(panel.canvasGroup->alpha, 0.0f);
    // Three of the fade's 15 frames have passed, so the opacity must lie strictly between its two
    // ends.
    Frames(3);
    EXPECT_GT(panel.canvasGroup->alpha, 0.0f);
    EXPECT_LT(panel.canvasGroup->alpha, 1.0f);
    Until([&panel] { return panel.Status() == UIAnimStatus::IsShow; });
    EXPECT_EQ(panel.canvasGroup->alpha, 1.0f);

    panel.Hide([this] { events.push_back("hide callback"); });
    Until([&panel] { return panel.Status() == UIAnimStatus::IsHide; });
    EXPECT_EQ(panel.canvasGroup->alpha, 0.0f);
    // At the end of a hide the callback given to Hide runs first, then the panel's own hidden
    // event, and the one-shot callback last. Code that runs in one of them can rely on the earlier
    // ones being done.
    EXPECT_EQ(events, (std::vector<std::string>{"Menu started", "Menu shown", "hide callback", "Menu hidden",
                                                "one-shot"}));
    // hideAtEnd false leaves it on; the one-shot callback ran once.
    EXPECT_TRUE(panel.gameObject().activeSelf());
    // A second full round without a new callback shows that the first hide used the one-shot up.
    panel.Show();
    Until([&panel] { return panel.Status() == UIAnimStatus::IsShow; });
    panel.Hide();
    Until([&panel] { return panel.Status() == UIAnimStatus::IsHide; });
    EXPECT_EQ(std::count(events.begin(), events.end(), "one-shot"), 1);
}

TEST_F(PanelAnimation, SettledPanelsIgnoreRepeatsAndBusyOnesWait)
{
    UIAnimation& panel = Panel("Menu", Nav::Menu, Type::FadeIn, Type::FadeOut);
    Watch(panel);
    Frames(1);
    // Hiding a hidden panel does nothing.
    panel.Hide();
    Frames(30);
    EXPECT_TRUE(events.empty());

    // A hide asked for during the show waits for it, then hides.
    panel.Show();
    // Two frames leave the show unfinished, so the hide is asked for while the panel is busy. The
    // request is kept, and "Menu shown" still comes before "Menu hidden".
    Frames(2);
    panel.Hide();
    Until([&panel] { return panel.Status() == UIAnimStatus::IsHide; });
    EXPECT_EQ(events, (std::vector<std::string>{"Menu started", "Menu shown", "Menu hidden"}));

    // A show during the hide waits for the hide's end, then shows.
    events.clear();
    panel.Show();
    Until([&panel] { return panel.Status() == UIAnimStatus::IsShow; });
    panel.Hide();
    // The same holds the other way round: the pending show begins only after the hidden event, and
    // the panel goes through a complete new show.
    Frames(2);
    panel.Show();
    Until([&panel] { return panel.Status() == UIAnimStatus::IsShow; });
    EXPECT_EQ(events, (std::vector<std::string>{"Menu started", "Menu shown", "Menu hidden", "Menu started",
                                                "Menu shown"}));

    // Showing a shown panel does nothing.
    events.clear();
    panel.Show();
    Frames(30);
    EXPECT_TRUE(events.empty());
}

TEST_F(PanelAnimation, ShowOfTheSameRoleIsDroppedWhileAnotherIsShowing)
{
    // Both panels have the popup role. With different roles the second show would not be held back
    // by the first.
    UIAnimation& first = Panel("First", Nav::Popup, Type::FadeIn, Type::FadeOut);
    UIAnimation& second = Panel("Second", Nav::Popup, Type::FadeIn, Type::FadeOut);
    Watch(first);
    Watch(second);
    Frames(1);
    bool secondDone = false;
    bool oneShot = false;
    first.Show();
    Frames(1);
    // The rest of the test depends on the first panel still being busy, so the test stops here if
    // it has already settled.
    ASSERT_EQ(first.Status(), UIAnimStatus::IsAnimationShow);
    second.Show(
        nullptr, [&secondDone] { secondDone = true; }, [&oneShot] { oneShot = true; }, false);
    EXPECT_EQ(second.Status(), UIAnimStatus::IsHide);
    // The dropped show still replaced the one-shot hide callback.
    EXPECT_TRUE(static_cast<bool>(second.onHideCompleted));
    // Sixty frames leave ample time for a delayed show to appear. None does: a show blocked by
    // another panel is lost, unlike a request made to a panel that is busy itself.
    Frames(60);
    EXPECT_FALSE(secondDone);
    EXPECT_EQ(events, (std::vector<std::string>{"First started", "First shown"}));

    // Once the first has settled, the second may show.
    second.Show(
        nullptr, [&secondDone] { secondDone = true; }, false);
    EXPECT_GT(Until([&secondDone] { return secondDone; }), 0);
    EXPECT_EQ(UIManager::CurPopup(), &second);
    ASSERT_NE(UIManager::listPopup(), nullptr);
    // Both popups are listed, and the dropped attempt has left no extra entry.
    EXPECT_EQ(UIManager::listPopup()->size(), 2u);
}

TEST_F(PanelAnimation, ShowEndsWithTheLastAnimatedChild)
{
    UIAnimation& parent = Panel("Parent", Nav::Menu, Type::FadeIn, Type::FadeOut, nullptr, {600.0f, 600.0f});
    Platform::RectTransform* parentRect = parent.rectTransform;
    UIAnimation& quick = Panel("Quick", Nav::None, Type::FadeIn, Type::FadeOut, parentRect);
    // The times are chosen so that the order of the children and their speed disagree: "Quick"
    // needs 0.5 s, about 30 frames, while "Last" needs only 0.1 s, about 6.
    quick.timeAnimationIn = 0.5f;
    UIAnimation& skipped = Panel("Skipped", Nav::None, Type::FadeIn, Type::FadeOut, parentRect);
    // This child sits between the other two, so leaving it out must not disturb the cascade to
    // either side.
    skipped.dontPlayWithParent = true;
    UIAnimation& last = Panel("Last", Nav::None, Type::SlideIn, Type::SlideOut, parentRect);
    last.startPos = Move::TopScreenEdge;
    last.timeAnimationIn = 0.1f;
    for (UIAnimation* panel : {&parent, &quick, &skipped, &last})
    {
        Watch(*panel);
    }
    Frames(1);
    bool done = false;
    parent.Show(
        nullptr,
        [this, &done]
        {
            done = true;
            events.push_back("Parent callback");
        },
        false);
    Until([&done] { return done; });
    // The parent ends with its last animated child, before the slower first
    // child; the skipped child never played. The child's end runs its
    // callback (the parent's end) before its own event.
    EXPECT_EQ(events, (std::vector<std::string>{"Parent started", "Last started", "Quick started",
                                                "Parent callback", "Parent shown", "Last shown"}));
    // "Quick" is still fading at this moment, yet its status reads hidden until its own animation
    // ends. A child's status alone does not tell that it is moving.
    EXPECT_EQ(quick.Status(), UIAnimStatus::IsHide);
    Until([&quick] { return quick.Status() == UIAnimStatus::IsShow; });
    EXPECT_EQ(skipped.Status(), UIAnimStatus::IsHide);
    // Children played by the cascade never pass through the animating states.
    std::vector<UIAnimStatus> childStatuses;
    // The listener is added after the show, so the list holds the changes of the hide only.
    last.OnStatusChanged.AddListener([&childStatuses](UIAnimStatus status)
                                     { childStatuses.push_back(status); });
    parent.Hide();
    Until([&last] { return last.Status() == UIAnimStatus::IsHide; });
    EXPECT_EQ(childStatuses, std::vector<UIAnimStatus>{UIAnimStatus::IsHide});
}

TEST_F(PanelAnimation, GetPositionGivesEachEdgeOfTheCanvas)
{
    Platform::RectTransform& frame = Element("Frame", {800.0f, 800.0f}, {30.0f, 40.0f});
    UIAnimation& centred = Panel("Centred", Nav::None, Type::SlideIn, Type::SlideOut, &frame);
    UIAnimation& corner = Panel("Corner", Nav::None, Type::SlideIn, Type::SlideOut, &frame);
    // The pivot is moved to the top left corner, so that the cases can tell a formula with the
    // pivot from one that assumes the centre.
    corner.rectTransform->SetPivot({0.0f, 1.0f});
    struct Case
    {
        UIAnimation* panel;
        Move position;
        Vector2 expected;
    };
    // The canvas is 1080 x 1920, the panels 400 x 300.
    const std::vector<Case> cases = {
        {&centred, Move::ParentPosition, {30.0f, 40.0f}},
        {&centred, Move::LocalPosition, {0.0f, 0.0f}},
        {&centred, Move::TopScreenEdge, {0.0f, 960.0f + 150.0f}},
        {&centred, Move::RightScreenEdge, {540.0f + 200.0f, 0.0f}},
        {&centred, Move::BottomScreenEdge, {0.0f, -(960.0f + 150.0f)}},
        {&centred, Move::LeftScreenEdge, {-(540.0f + 200.0f), 0.0f}},
        {&corner, Move::TopScreenEdge, {0.0f, 960.0f + 300.0f}},
        {&corner, Move::RightScreenEdge, {540.0f, 0.0f}},
        {&corner, Move::BottomScreenEdge, {0.0f, -(960.0f + 300.0f)}},
        {&corner, Move::LeftScreenEdge, {-540.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        // Names the panel and the edge in a failure message, since all cases share one check.
        SCOPED_TRACE(c.panel->gameObject().name() + " " + UIAnimation::ToString(c.position));
        EXPECT_EQ(c.panel->GetPosition(c.position), c.expected);
    }

    // A panel straight under the canvas takes the container's position.
    UIAnimation& top = Panel("Top", Nav::None, Type::SlideIn, Type::SlideOut);
    EXPECT_EQ(top.GetPosition(Move::ParentPosition), canvasRect->anchoredPosition());

    // Outside every canvas there is no screen size to measure.
    TestSupport::LogCapture logs;
    // This object is created in the scene directly and not under the canvas. The call then logs an
    // error and returns the zero vector instead of failing.
    auto& loose = scene().CreateObject("Loose");
    loose.AddComponent<Platform::RectTransform>();
    auto* alone = loose.AddComponent<UIAnimation>();
    EXPECT_EQ(alone->GetPosition(Move::TopScreenEdge), (Vector2{0.0f, 0.0f}));
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Error, "[UIAnimaion] GetPosition: Loose "));
}

TEST_F(PanelAnimation, PlaybackSwapsTheSlideOriginAndHideIgnoresIt)
{
    UIAnimation& popup = Panel("Popup", Nav::Popup, Type::SlideIn, Type::SlideOut);
    popup.startPos = Move::BottomScreenEdge;
    popup.endPos = Move::TopScreenEdge;
    Frames(1);
    // With playback the panel comes in from endPos, so it starts above the screen at 1110 and not
    // below it at -1110.
    popup.Show(true);
    EXPECT_EQ(popup.rectTransform->anchoredPosition(), (Vector2{0.0f, 960.0f + 150.0f}));
    Until([&popup] { return popup.Status() == UIAnimStatus::IsShow; });
    popup.Hide();
    Until([&popup] { return popup.Status() == UIAnimStatus::IsHide; });
    // The hide goes to endPos as usual, so a panel shown with playback leaves by the edge it came
    // from.
    EXPECT_EQ(popup.rectTransform->anchoredPosition(), (Vector2{0.0f, 960.0f + 150.0f}));
}

TEST_F(PanelAnimation, ScreensJoinTheRegistryAndReportTheirViews)
{
    // The services have to be ready before the first show, because the test counts on that view
    // being reported too.
    ReadyRemoteServices();
    UIAnimation& main = Panel("MainScreen", Nav::Screen, Type::FadeIn, Type::FadeOut);
    UIAnimation& shop = Panel("ShopScreen", Nav::Screen, Type::FadeIn, Type::FadeOut);
    Frames(1);
    main.Show();
    Until([&main] { return main.Status() == UIAnimStatus::IsShow; });
    // Showing the second screen leaves the first one shown. This is why the later main.Hide() is
    // not ignored as a repeat.
    shop.Show();
    Until([&shop] { return shop.Status() == UIAnimStatus::IsShow; });
    EXPECT_EQ(UIManager::CurScreen(), &shop);
    // Hiding a screen makes it current again and reports it.
    main.Hide();
    Frames(1);
    EXPECT_EQ(UIManager::CurScreen(), &main);
    using View = std::pair<std::string, std::string>;
    EXPECT_EQ(remote->analytics->Screens(),
              (std::vector<View>{{"MainScreen", "None"}, {"ShopScreen", "None"}, {"MainScreen", "None"}}));
    ASSERT_NE(UIManager::listScreen(), nullptr);
    // Three views were reported but the list holds two screens, so "MainScreen" was not entered
    // again when it was hidden.
    EXPECT_EQ(UIManager::listScreen()->size(), 2u);
}

TEST_F(PanelAnimation, PanelsWithoutAnimationWarnAndSettleBack)
{
    TestSupport::LogCapture logs;
    UIAnimation& panel = Panel("Plain", Nav::Menu, Type::None, Type::None);
    panel.startPos = Move::BottomScreenEdge;
    Frames(1);
    panel.Show();
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Warning, "[UIAnimaion] BottomScreenEdge not implemented!"));
    // The status is back at hidden inside the same call, with no frame run, so such a panel does
    // not stay stuck in an animating state.
    EXPECT_EQ(panel.Status(), UIAnimStatus::IsHide);
}

TEST(PanelAnimationWithoutRoot, ShowsDoNothingButReplaceTheHideCallback)
{
    Platform::Engine engine(std::make_unique<Platform::HeadlessBackend>(1));
    auto& object = engine.scene().CreateObject("Panel");
    object.AddComponent<Platform::RectTransform>();
    auto* panel = object.AddComponent<UIAnimation>();
    // Keeps the panel from hiding itself at its start, so the missing root is what holds the show
    // back.
    panel->hideAtStart = false;
    engine.RunFrames(1);
    panel->Show(
        nullptr, nullptr, [] {}, false);
    // The hide callback is stored before the root is needed, so it is replaced even though the
    // show goes no further.
    EXPECT_TRUE(static_cast<bool>(panel->onHideCompleted));
    engine.RunFrames(30);
    EXPECT_EQ(panel->Status(), UIAnimStatus::IsHide);
    // No canvas group was added, so the show stopped before it prepared a fade.
    EXPECT_EQ(panel->GetComponent<Platform::CanvasGroup>(), nullptr);
}

TEST(PanelAnimationWithoutRoot, PlayBeforeTheRegistryExistsFailsToHidden)
{
    Platform::Engine engine(std::make_unique<Platform::HeadlessBackend>(1));
    auto& object = engine.scene().CreateObject("Early");
    object.AddComponent<Platform::RectTransform>();
    auto* panel = object.AddComponent<UIAnimation>();
    panel->navigation = Nav::Screen;
    TestSupport::LogCapture logs;
    // No frame has run, so the registry does not exist yet. The animating status is set by hand,
    // as Show would do, to prove that a failed Play resets it and leaves no panel busy for good.
    panel->SetStatus(UIAnimStatus::IsAnimationShow);
    panel->Play(Type::FadeIn, false, nullptr, nullptr, nullptr);
    EXPECT_EQ(panel->Status(), UIAnimStatus::IsHide);
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Error, "[UIAnimaion] SlideIn: False  Early | "));
}

TEST_F(PanelAnimation, CountingTextLastsByItsEndValue)
{
    auto* label = Element("Score", {200.0f, 50.0f}).gameObject().AddComponent<Platform::Text>();
    struct Case
    {
        int end;
        int frames;
    };
    // Clamp(end x 0.01, 0.25, 1.5) seconds.
    for (const Case& c : {Case{40, 24}, Case{10, 15}, Case{500, 90}})
    {
        SCOPED_TRACE(c.end);
        bool done = false;
        UIAnimation::DoNumber(label, 0, c.end, "+{0}", [&done] { done = true; });
        // The start value is written at once and without the format, so the "+" appears only when
        // the counting has begun.
        EXPECT_EQ(label->text, "0");
        EXPECT_EQ(Until([&done] { return done; }), c.frames);
        EXPECT_EQ(label->text, "+" + std::to_string(c.end));
    }
    TestSupport::LogCapture logs;
    // A missing target is logged as an error and the call returns, so callers need no check of
    // their own.
    UIAnimation::DoScale(nullptr, 1.2f, 0.5f, 0.0f, true);
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Error, "[UIAnimation] DoScale:  NULL"));
}
