/*
 * Places rectangles through anchors, pivots, canvas scaling, layout groups and window resizes,
 * then compares their world corners with coordinates worked out by hand. Element builds each
 * rectangle from a name, a size, an anchored position and a parent. Where the result depends on
 * the scaler, a group's first pass or a new screen size, the test runs one frame before it reads;
 * elsewhere it reads straight after the setters or a direct SetLayout call. World coordinates
 * start at the screen's bottom-left corner, with y growing upwards.
 */
#include "platform/ui/LayoutGroup.h"
#include "tests/support/UIFixture.h"

#include <gtest/gtest.h>
#include <vector>

using Platform::RectTransform;
using Platform::Vector2;
using Platform::Vector3;

namespace
{

class Layout : public TestSupport::UIFixture
{
protected:
    // World corners [0] (bottom-left) and [2] (top-right) as 2D points.
    static std::pair<Vector2, Vector2> Corners(const RectTransform& rect)
    {
        // The z of both corners is dropped. The two points describe the whole rectangle as long as
        // it is not rotated, which holds for the elements built here.
        const auto corners = rect.GetWorldCorners();
        return {{corners[0].x, corners[0].y}, {corners[2].x, corners[2].y}};
    }
};

} // namespace

TEST_F(Layout, AnchorsAndPivotsPlaceTheRectangle)
{
    // A 400 x 200 parent at the centre of the 1080 x 1920 screen (540, 960).
    RectTransform& parent = Element("Parent", {400.0f, 200.0f});
    // The fields up to anchored are inputs; low and high are the expected world corners. The
    // parent spans x 340 to 740 and y 860 to 1060. The size is the distance between the two
    // anchors plus sizeDelta, and anchored is the offset of the pivot from its reference point
    // between the anchors.
    struct Case
    {
        const char* name;
        Vector2 anchorMin;
        Vector2 anchorMax;
        Vector2 pivot;
        Vector2 sizeDelta;
        Vector2 anchored;
        Vector2 low;
        Vector2 high;
    };
    // In "centre" the anchor is (540, 960), so the pivot lands on (550, 980), and half of 100 x 50
    // to each side gives (500, 955) and (600, 1005). In "stretched with margins" the anchors span
    // the parent's 400 x 200, and the negative sizeDelta shrinks that to 380 x 160, which leaves
    // 10 units at the left and right and 20 at the top and bottom.
    const std::vector<Case> cases = {
        {"centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100.0f, 50.0f},
         {10.0f, 20.0f},
         {500.0f, 955.0f},
         {600.0f, 1005.0f}},
        {"bottom-left",
         {0.0f, 0.0f},
         {0.0f, 0.0f},
         {0.0f, 0.0f},
         {100.0f, 50.0f},
         {10.0f, 20.0f},
         {350.0f, 880.0f},
         {450.0f, 930.0f}},
        {"top-right",
         {1.0f, 1.0f},
         {1.0f, 1.0f},
         {1.0f, 1.0f},
         {100.0f, 50.0f},
         {-10.0f, -20.0f},
         {630.0f, 990.0f},
         {730.0f, 1040.0f}},
        {"stretched with margins",
         {0.0f, 0.0f},
         {1.0f, 1.0f},
         {0.5f, 0.5f},
         {-20.0f, -40.0f},
         {0.0f, 0.0f},
         {350.0f, 880.0f},
         {730.0f, 1040.0f}},
        {"top bar",
         {0.0f, 1.0f},
         {1.0f, 1.0f},
         {0.5f, 1.0f},
         {0.0f, 60.0f},
         {0.0f, -10.0f},
         {340.0f, 990.0f},
         {740.0f, 1050.0f}},
        {"top-left pivot",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.0f, 1.0f},
         {100.0f, 50.0f},
         {0.0f, 0.0f},
         {540.0f, 910.0f},
         {640.0f, 960.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RectTransform& child = Element(c.name, {0.0f, 0.0f}, {0.0f, 0.0f}, &parent);
        // These four are plain field writes, so the corners read below must reflect them without a
        // setter having been called for each.
        child.anchorMin = c.anchorMin;
        child.anchorMax = c.anchorMax;
        child.pivot = c.pivot;
        child.sizeDelta = c.sizeDelta;
        child.SetAnchoredPosition(c.anchored);
        EXPECT_EQ(child.anchoredPosition(), c.anchored);
        const auto [low, high] = Corners(child);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
        EXPECT_TRUE(child.ContainsWorldPoint((c.low + c.high) * 0.5f));
        // One unit past the top-right corner on both axes must miss. The edge itself is not
        // probed, so the test does not settle whether it counts as inside.
        EXPECT_FALSE(child.ContainsWorldPoint(c.high + Vector2(1.0f, 1.0f)));
    }
}

TEST_F(Layout, ResizingAParentKeepsChildrenOnTheirAnchors)
{
    RectTransform& parent = Element("Parent", {400.0f, 200.0f});
    RectTransform& corner = Element("Corner", {50.0f, 50.0f}, {0.0f, 0.0f}, &parent);
    corner.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    corner.SetPivot({1.0f, 1.0f});
    corner.SetAnchoredPosition({-5.0f, -5.0f});
    // The 3D form repeats the same x and y and adds a depth, so the resize below can show that z
    // survives as well.
    corner.SetAnchoredPosition3D({-5.0f, -5.0f, 7.0f});

    parent.SetSizeDelta({600.0f, 300.0f});
    EXPECT_EQ(corner.anchoredPosition3D(), (Vector3{-5.0f, -5.0f, 7.0f}));
    // The resized parent reaches 300 right of and 150 above (540, 960), so its corner is (840,
    // 1110), and 5 units inward gives (835, 1105). No frame runs after SetSizeDelta: the child
    // must follow at once.
    EXPECT_EQ(Corners(corner).second, (Vector2{540.0f + 295.0f, 960.0f + 145.0f}));
    // The z of the anchored position is the local z.
    EXPECT_EQ(corner.transform().localPosition().z, 7.0f);
}

TEST_F(Layout, ScalerMatchesTheReferenceResolution)
{
    // Both axes are half of the reference, 540 / 1080 and 960 / 1920, so the factor is 0.5
    // whichever axis the scaler matches. The canvas then measures the screen divided by that
    // factor, which is the reference size again.
    Platform::Screen::SetSize(540, 960);
    auto* scaler = canvas->gameObject().AddComponent<Platform::CanvasScaler>();
    scaler->uiScaleMode = Platform::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080.0f, 1920.0f};
    Frames(1);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    EXPECT_EQ(canvasRect->rect().size(), (Vector2{1080.0f, 1920.0f}));
    // A full-width element spans the whole (smaller) screen.
    RectTransform& bar = Element("Bar", {1080.0f, 100.0f});
    const auto corners = bar.GetWorldCorners();
    EXPECT_FLOAT_EQ(corners[0].x, 0.0f);
    EXPECT_FLOAT_EQ(corners[2].x, 540.0f);

    // A wider screen with the height matched.
    Platform::Screen::SetSize(1920, 960);
    // Now the axes disagree: 1920 / 1080 is about 1.78 while 960 / 1920 is 0.5. A match of 1 takes
    // the height alone, so the canvas becomes 1920 / 0.5 = 3840 units wide.
    scaler->matchWidthOrHeight = 1.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    EXPECT_FLOAT_EQ(canvasRect->rect().width, 3840.0f);
    // The canvas sits at the centre of the screen in screen units, so its position is not affected
    // by the scale factor.
    EXPECT_EQ(canvas->transform().position(), (Vector3{960.0f, 480.0f, 0.0f}));
}

TEST_F(Layout, VerticalGroupStacksChildrenFromTheTop)
{
    RectTransform& group = Element("Group", {300.0f, 400.0f});
    auto* layout = group.gameObject().AddComponent<Platform::VerticalLayoutGroup>();
    // The first pair pads left and right, the second top and bottom.
    layout->padding = {10, 10, 20, 20};
    layout->spacing = 5.0f;
    RectTransform& first = Element("First", {100.0f, 50.0f}, {0.0f, 0.0f}, &group);
    // The hidden and the ignored child are both 500 tall, more than the whole group, so counting
    // either of them would visibly shift the second child and the preferred size.
    RectTransform& hidden = Element("Hidden", {100.0f, 500.0f}, {0.0f, 0.0f}, &group);
    hidden.gameObject().SetActive(false);
    RectTransform& ignored = Element("Ignored", {100.0f, 500.0f}, {3.0f, 4.0f}, &group);
    ignored.gameObject().AddComponent<Platform::LayoutElement>()->ignoreLayout = true;
    RectTransform& second = Element("Second", {200.0f, 60.0f}, {0.0f, 0.0f}, &group);
    Frames(1);

    // The group's top-left corner is at (390, 1160).
    EXPECT_EQ(Corners(first), (std::pair<Vector2, Vector2>{{400.0f, 1090.0f}, {500.0f, 1140.0f}}));
    // The first child takes y 1140 down to 1090. The spacing of 5 puts the top of the second at
    // 1085, and its height of 60 ends at 1025.
    EXPECT_EQ(Corners(second), (std::pair<Vector2, Vector2>{{400.0f, 1025.0f}, {600.0f, 1085.0f}}));
    EXPECT_EQ(ignored.anchoredPosition(), (Vector2{3.0f, 4.0f}));
    EXPECT_FLOAT_EQ(layout->preferredSize(), 20.0f + 50.0f + 5.0f + 60.0f + 20.0f);

    // Centred children share the leftover room above and below.
    layout->childAlignment = Platform::TextAnchor::MiddleCenter;
    layout->SetLayout();
    // The padding leaves 360 of the 400 units, and the children with their spacing need 50 + 5 +
    // 60 = 115. Half of the remaining 245 goes above them, so the first child's top is at 1017.5.
    const float top = 1160.0f - 20.0f - (360.0f - 115.0f) * 0.5f;
    EXPECT_EQ(Corners(first).second, (Vector2{540.0f + 50.0f, top}));
    EXPECT_EQ(Corners(second).first, (Vector2{540.0f - 100.0f, top - 115.0f}));
}

TEST_F(Layout, HorizontalGroupControllingWidthsSharesTheFreeRoom)
{
    RectTransform& group = Element("Row", {300.0f, 100.0f});
    auto* layout = group.gameObject().AddComponent<Platform::HorizontalLayoutGroup>();
    layout->spacing = 10.0f;
    layout->childControlWidth = true;
    layout->childForceExpandWidth = true;
    layout->childAlignment = Platform::TextAnchor::MiddleLeft;
    RectTransform& icon = Element("Icon", {10.0f, 40.0f}, {0.0f, 0.0f}, &group);
    // The preferred width replaces the element's own width of 10 because the group controls
    // widths. Heights are not controlled and stay 40, centred on y 960.
    icon.gameObject().AddComponent<Platform::LayoutElement>()->preferredWidth = 50.0f;
    RectTransform& label = Element("Label", {10.0f, 40.0f}, {0.0f, 0.0f}, &group);
    label.gameObject().AddComponent<Platform::LayoutElement>()->preferredWidth = 70.0f;
    Frames(1);
    // 170 free units, 85 to each; the row's left edge is at x 390.
    EXPECT_EQ(Corners(icon), (std::pair<Vector2, Vector2>{{390.0f, 940.0f}, {525.0f, 980.0f}}));
    // The free room is 300 - 10 - 50 - 70 = 170. The icon becomes 50 + 85 = 135 wide and ends at
    // 525; after the spacing the label starts at 535 and, 155 wide, ends at 690.
    EXPECT_EQ(Corners(label), (std::pair<Vector2, Vector2>{{535.0f, 940.0f}, {690.0f, 980.0f}}));

    // Without expansion the children keep their preferred widths.
    layout->childForceExpandWidth = false;
    layout->SetLayout();
    EXPECT_FLOAT_EQ(icon.rect().width, 50.0f);
    EXPECT_EQ(Corners(label).first.x, 390.0f + 60.0f);
}

TEST_F(Layout, AWindowResizeKeepsAnchoredOffsetsAtEveryDepth)
{
    // A panel stretched over the canvas with 40-unit margins, a card
    // stretched inside it, and in the card a close button 10 units inside
    // its top-right corner and a bar 10 above its bottom edge.
    RectTransform& panel = Element("Panel", {-80.0f, -80.0f});
    panel.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    panel.SetSizeDelta({-80.0f, -80.0f});
    RectTransform& card = Element("Card", {-40.0f, -40.0f}, {0.0f, 0.0f}, &panel);
    card.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // With a top-left pivot the anchored position is measured from the panel's top-left corner, so
    // (20, -20) together with a size delta of -40 leaves 20 units on all four sides.
    card.SetPivot({0.0f, 1.0f});
    card.SetSizeDelta({-40.0f, -40.0f});
    card.SetAnchoredPosition({20.0f, -20.0f});
    RectTransform& close = Element("Close", {60.0f, 60.0f}, {0.0f, 0.0f}, &card);
    close.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    close.SetPivot({1.0f, 1.0f});
    close.SetAnchoredPosition({-10.0f, -10.0f});
    RectTransform& bar = Element("Bar", {0.0f, 50.0f}, {0.0f, 0.0f}, &card);
    bar.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    bar.SetPivot({0.5f, 0.0f});
    bar.SetSizeDelta({-20.0f, 50.0f});
    bar.SetAnchoredPosition({0.0f, 10.0f});
    RectTransform& label = Element("Label", {100.0f, 20.0f}, {0.0f, 0.0f}, &bar);
    label.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    label.SetPivot({0.0f, 0.5f});
    label.SetAnchoredPosition({5.0f, 0.0f});

    // The sizes go from portrait to landscape and back, so each step changes both dimensions, and
    // an offset lost in one step would show in the next.
    for (const Vector2 size :
         {Vector2{720.0f, 1280.0f}, Vector2{1920.0f, 1080.0f}, Vector2{1080.0f, 1920.0f}})
    {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        Platform::Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        Frames(1);
        const Vector2 cardTopRight = Corners(card).second;
        // The margins add up: 40 around the panel and 20 around the card put the card's edges 60
        // from the screen's.
        EXPECT_EQ(cardTopRight, (Vector2{size.x - 60.0f, size.y - 60.0f}));
        EXPECT_EQ(Corners(close).second, cardTopRight - Vector2(10.0f, 10.0f));
        EXPECT_EQ(Corners(bar).first, (Vector2{70.0f, 70.0f}));
        EXPECT_EQ(Corners(bar).second.x, size.x - 70.0f);
        // The bar starts at (70, 70) and is 50 high, so the middle of its left edge is (70, 95).
        // The label begins 5 further right and reaches 10 below that middle, giving (75, 85) at
        // every size.
        EXPECT_EQ(Corners(label).first, (Vector2{75.0f, 85.0f}));
        EXPECT_EQ(close.anchoredPosition(), (Vector2{-10.0f, -10.0f}));
    }
}
