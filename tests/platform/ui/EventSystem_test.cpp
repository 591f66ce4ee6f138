#include "platform/scene/Input.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selectable.h"
#include "tests/support/UIFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Platform::RectTransform;
using Platform::Vector2;
using Platform::Vector3;

namespace
{

class EventSystemTest : public TestSupport::UIFixture
{
protected:
    Platform::Button& AddButton(const std::string& name, Vector2 size, Vector2 position,
                                RectTransform* parent = nullptr)
    {
        RectTransform& rect = Element(name, size, position, parent);
        rect.gameObject().AddComponent<Platform::Image>();
        auto* button = rect.gameObject().AddComponent<Platform::Button>();
        button->onClick.AddListener([this, name] { clicks.push_back(name); });
        return *button;
    }
    // A tap at a screen point: down in one frame, up in the next.
    void Tap(Vector2 at)
    {
        const std::int64_t frame = nextFrame();
        input().AddPointerDown(frame, {at.x, at.y, 0.0f});
        input().AddPointerUp(frame + 1, {at.x, at.y, 0.0f});
        Frames(2);
    }
    std::vector<std::string> clicks;
};

} // namespace

TEST_F(EventSystemTest, ClickGoesToTheTopGraphicUnlessItLetsThePointerThrough)
{
    struct Case
    {
        const char* name;
        bool topRaycasts;
        bool groupBlocks;
        bool groupInteractable;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"top takes it", true, true, true, {"Top"}},
        {"top is no raycast target", false, true, true, {"Bottom"}},
        {"group lets the pointer through", true, false, true, {"Bottom"}},
        // A non-interactable group still hides what lies below.
        {"group not interactable", true, true, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RectTransform& holder = Element(std::string("Holder ") + c.name, {1080.0f, 1920.0f});
        AddButton("Bottom", {300.0f, 300.0f}, {0.0f, 0.0f}, &holder);
        RectTransform& panel = Element("Panel", {300.0f, 300.0f}, {100.0f, 0.0f}, &holder);
        auto* group = panel.gameObject().AddComponent<Platform::CanvasGroup>();
        group->blocksRaycasts = c.groupBlocks;
        group->interactable = c.groupInteractable;
        Platform::Button& top = AddButton("Top", {300.0f, 300.0f}, {0.0f, 0.0f}, &panel);
        top.GetComponent<Platform::Image>()->raycastTarget = c.topRaycasts;
        Frames(1);
        clicks.clear();
        // Inside both (the top is 100 to the right).
        Tap({540.0f + 50.0f, 960.0f});
        EXPECT_EQ(clicks, c.expected);
        // Only under the bottom one.
        clicks.clear();
        Tap({540.0f - 120.0f, 960.0f});
        EXPECT_EQ(clicks, std::vector<std::string>{"Bottom"});
        holder.gameObject().SetActive(false);
    }
}

TEST_F(EventSystemTest, HigherSortingOrderDrawsOnTopWhateverTheSceneOrder)
{
    canvas->sortingOrder = 10;
    AddButton("Above", {200.0f, 200.0f}, {0.0f, 0.0f});
    // Later in scene order, but under a canvas of a lower order.
    Platform::GameObject& overlay = scene().CreateObject("Overlay");
    overlay.AddComponent<RectTransform>();
    overlay.AddComponent<Platform::Canvas>()->sortingOrder = 5;
    AddButton("Below", {200.0f, 200.0f}, {0.0f, 0.0f}, overlay.GetComponent<RectTransform>());
    Frames(1);
    Tap({540.0f, 960.0f});
    EXPECT_EQ(clicks, std::vector<std::string>{"Above"});
}

TEST_F(EventSystemTest, ClickNeedsTheReleaseOnThePressedControl)
{
    Platform::Button& left = AddButton("Left", {200.0f, 200.0f}, {-200.0f, 0.0f});
    AddButton("Right", {200.0f, 200.0f}, {200.0f, 0.0f});
    Frames(1);
    const std::int64_t frame = nextFrame();
    input().AddPointerDown(frame, {340.0f, 960.0f, 0.0f});
    input().AddPointerUp(frame + 2, {740.0f, 960.0f, 0.0f});
    Frames(1);
    EXPECT_TRUE(left.isPressed());
    // The press tints the button's own image.
    EXPECT_EQ(left.GetComponent<Platform::Image>()->tint, left.pressedColor);
    Frames(2);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(left.isPressed());
    EXPECT_EQ(left.GetComponent<Platform::Image>()->tint, left.normalColor);

    left.interactable = false;
    Tap({340.0f, 960.0f});
    EXPECT_TRUE(clicks.empty());
}

namespace
{

// A list: a 400 x 400 viewport with a 400 x 1200 content hanging from its top.
class ScrollViewTest : public EventSystemTest
{
protected:
    void SetUp() override
    {
        RectTransform& view = Element("List", {400.0f, 400.0f});
        view.gameObject().AddComponent<Platform::Image>();
        scroll = view.gameObject().AddComponent<Platform::ScrollView>();
        content = &Element("Content", {400.0f, 1200.0f}, {0.0f, 0.0f}, &view);
        content->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        content->SetPivot({0.5f, 1.0f});
        content->SetAnchoredPosition({0.0f, 0.0f});
        scroll->content = content;
        scroll->horizontal = false;
        Frames(1);
    }
    // Down at the centre, then `steps` moves of `dy` pixels a frame, then up.
    void Drag(float dy, int steps)
    {
        const std::int64_t frame = nextFrame();
        Vector3 at{540.0f, 960.0f, 0.0f};
        input().AddPointerDown(frame, at);
        for (int i = 1; i <= steps; ++i)
        {
            at.y += dy;
            input().AddPointerDrag(frame + i, at);
        }
        input().AddPointerUp(frame + steps + 1, at);
    }
    float y() const { return content->anchoredPosition().y; }

    Platform::ScrollView* scroll = nullptr;
    RectTransform* content = nullptr;
};

} // namespace

TEST_F(ScrollViewTest, DragMovesTheContentAndInertiaCarriesItOn)
{
    Drag(20.0f, 6);
    Frames(1);
    EXPECT_EQ(y(), 0.0f);
    // The first move passes the drag threshold and starts the drag there:
    // the content follows the five moves after it.
    Frames(6);
    EXPECT_FLOAT_EQ(y(), 100.0f);
    EXPECT_TRUE(scroll->isDragging());
    Frames(1);
    EXPECT_FALSE(scroll->isDragging());
    const float released = y();
    const float speed = scroll->velocity().y;
    EXPECT_GT(speed, 0.0f);
    // The content coasts on, slower and slower, and comes to rest.
    Frames(1);
    const float coasted = y() - released;
    EXPECT_GT(coasted, 0.0f);
    Frames(1);
    EXPECT_LT(y() - released - coasted, coasted);
    Frames(600);
    EXPECT_EQ(scroll->velocity(), (Vector2{0.0f, 0.0f}));
    const float rest = y();
    Frames(10);
    EXPECT_EQ(y(), rest);

    // Velocity can be written: the content moves by it.
    scroll->SetVelocity({0.0f, 300.0f});
    Frames(1);
    EXPECT_GT(y(), rest);
    scroll->StopMovement();
    EXPECT_EQ(scroll->velocity(), (Vector2{0.0f, 0.0f}));
}

TEST_F(ScrollViewTest, PullingPastTheEdgeStretchesAndSpringsBack)
{
    // Dragging down pulls the top of the content away from the viewport's top.
    Drag(-50.0f, 4);
    Frames(5);
    const float pulled = y();
    EXPECT_LT(pulled, 0.0f);
    // The rubber band gives less than the 200 pixels the pointer moved.
    EXPECT_GT(pulled, -200.0f);
    // After the release the pull's own speed carries on for a moment, then
    // the spring (elasticity 0.1 s) brings the edge back within a second,
    // to well under a pixel.
    Frames(10);
    EXPECT_GT(y(), pulled);
    Frames(50);
    EXPECT_NEAR(y(), 0.0f, 0.25f);
    EXPECT_EQ(scroll->velocity(), (Vector2{0.0f, 0.0f}));
}

TEST_F(ScrollViewTest, HandScrollingOffIgnoresDragsAndClampedStopsAtTheEdge)
{
    scroll->dragEnabled = false;
    Drag(20.0f, 6);
    Frames(10);
    EXPECT_EQ(y(), 0.0f);

    scroll->dragEnabled = true;
    scroll->movementType = Platform::ScrollView::MovementType::Clamped;
    Drag(-50.0f, 4);
    Frames(6);
    EXPECT_EQ(y(), 0.0f);
}

TEST_F(ScrollViewTest, DraggingAListByItsButtonCancelsTheClick)
{
    // Centred on the pointer's start.
    Platform::Button& card = AddButton("Card", {400.0f, 200.0f}, {0.0f, 400.0f}, content);
    Frames(1);
    Drag(20.0f, 3);
    Frames(5);
    EXPECT_TRUE(clicks.empty());
    EXPECT_GE(y(), 40.0f);
    // A tap on it still clicks.
    scroll->StopMovement();
    const auto corners = card.GetComponent<RectTransform>()->GetWorldCorners();
    Tap({540.0f, (corners[0].y + corners[2].y) * 0.5f});
    EXPECT_EQ(clicks, std::vector<std::string>{"Card"});
}

TEST_F(EventSystemTest, ThePointerPassesThroughWhatIsNotDrawn)
{
    struct Case
    {
        const char* name;
        // Switches off one thing between the cover and the screen.
        void (*hide)(Platform::Image& cover, Platform::Canvas& inner, Platform::Canvas& outer);
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"all drawn", [](Platform::Image&, Platform::Canvas&, Platform::Canvas&) {}, {}},
        {"the cover's image switched off",
         [](Platform::Image& cover, Platform::Canvas&, Platform::Canvas&) { cover.SetEnabled(false); },
         {"Bottom"}},
        {"its own canvas switched off",
         [](Platform::Image&, Platform::Canvas& inner, Platform::Canvas&) { inner.SetEnabled(false); },
         {"Bottom"}},
        {"a canvas further up switched off",
         [](Platform::Image&, Platform::Canvas&, Platform::Canvas& outer) { outer.SetEnabled(false); },
         {"Bottom"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RectTransform& holder = Element(std::string("Holder ") + c.name, {1080.0f, 1920.0f});
        AddButton("Bottom", {300.0f, 300.0f}, {0.0f, 0.0f}, &holder);
        // A cover two nested canvases down, drawn over the button.
        RectTransform& outerRect = Element("Outer", {1080.0f, 1920.0f}, {0.0f, 0.0f}, &holder);
        auto* outer = outerRect.gameObject().AddComponent<Platform::Canvas>();
        RectTransform& innerRect = Element("Inner", {1080.0f, 1920.0f}, {0.0f, 0.0f}, &outerRect);
        auto* inner = innerRect.gameObject().AddComponent<Platform::Canvas>();
        RectTransform& coverRect = Element("Cover", {300.0f, 300.0f}, {0.0f, 0.0f}, &innerRect);
        auto* cover = coverRect.gameObject().AddComponent<Platform::Image>();
        c.hide(*cover, *inner, *outer);
        Frames(1);
        clicks.clear();
        Tap({540.0f, 960.0f});
        EXPECT_EQ(clicks, c.expected);
        EXPECT_EQ(cover->IsDrawn(), c.expected.empty());
        holder.gameObject().SetActive(false);
    }
    // The root canvas switched off hides everything under it.
    AddButton("Alone", {300.0f, 300.0f}, {0.0f, 0.0f});
    canvas->SetEnabled(false);
    Frames(1);
    clicks.clear();
    Tap({540.0f, 960.0f});
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ScrollViewTest, AGoneContentOrViewportIsSkipped)
{
    RectTransform& view = *scroll->GetComponent<RectTransform>();
    // The list is rebuilt while its content still glides.
    scroll->SetVelocity({0.0f, 500.0f});
    Frames(1);
    scene().Destroy(content->gameObject());
    Frames(2);
    EXPECT_EQ(scroll->normalizedPosition(), (Vector2{0.0f, 0.0f}));
    scroll->SetNormalizedPosition({0.0f, 0.5f});
    Drag(20.0f, 6);
    Frames(10);

    // A new content under a viewport of its own; then the viewport goes.
    RectTransform& viewport = Element("Viewport", {400.0f, 400.0f}, {0.0f, 0.0f}, &view);
    RectTransform& fresh = Element("Fresh", {400.0f, 1200.0f}, {0.0f, 0.0f}, &viewport);
    scroll->content = &fresh;
    scroll->viewport = &viewport;
    scroll->SetVelocity({0.0f, 500.0f});
    Frames(1);
    const float moved = fresh.anchoredPosition().y;
    EXPECT_GT(moved, 0.0f);
    scene().Destroy(viewport.gameObject());
    Frames(2);
    Drag(20.0f, 6);
    Frames(10);
    EXPECT_FALSE(scroll->isDragging());
}
