#pragma once
// Layout groups: place the child elements of their object in a row
// (HorizontalLayoutGroup) or a column (VerticalLayoutGroup).
//
// The group lays out every frame (in OnFrame, and at once with SetLayout)
// its direct children that are active and have a RectTransform, in child
// order, skipping those whose LayoutElement says ignoreLayout:
// - Inside the group's rectangle less `padding`, children follow each other
//   `spacing` apart, the row from the left, the column from the top.
// - Each child's size along an axis: with childControlWidth (Height) the
//   group sets it to the child's preferred size (its LayoutElement's
//   preferred size, or a Text's own measure, else its current size), grown
//   to share the free room when childForceExpandWidth (Height) is set;
//   without control the child keeps its size.
// - childAlignment places the whole run (and each child across the run)
//   when there is room left over.
// Children are given anchors at the group's top-left corner, keeping their
// own pivot; their anchored position is then the layout's.
#include "platform/scene/Component.h"
#include "platform/ui/Graphic.h"

namespace Platform
{

struct RectOffset
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Per-child layout wishes; a negative preferred size means "none".
class LayoutElement : public Component
{
public:
    bool ignoreLayout = false;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
};

class LayoutGroup : public Component
{
public:
    RectOffset padding;
    float spacing = 0.0f;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    // False: the layout runs only on SetLayout.
    bool enabled = true;

    // Places the children now.
    void SetLayout();
    // The size the children need along the group's axis, padding included.
    float preferredSize() const;

protected:
    explicit LayoutGroup(bool vertical) : isVertical(vertical) {}
    LayoutGroup(const LayoutGroup&) = default;
    void OnFrame() override;

private:
    bool isVertical = false;
};

class HorizontalLayoutGroup : public LayoutGroup
{
public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
};

class VerticalLayoutGroup : public LayoutGroup
{
public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
};

// A child's preferred size along one axis (see above).
float PreferredSize(RectTransform& element, bool vertical);

} // namespace Platform
