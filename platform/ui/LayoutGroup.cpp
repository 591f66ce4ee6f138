/*
 * Lines up an object's children in a row or a column inside its padded rectangle, and reports the
 * length such a run wants. While enabled, OnFrame calls SetLayout, which measures the children,
 * hands out leftover room and then writes anchors, size and position to each child. SetLayout and
 * preferredSize both pick children through LaidOutChildren and measure controlled ones through
 * PreferredSize, so they agree on who takes part. Between measuring and writing, sizes are held as
 * along and across the run rather than as width and height.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/scene/GameObject.h"

#include <vector>

namespace Platform
{

namespace
{

// The result keeps child order, which is the order of placement. Only the child's own active flag
// is tested, so an inactive parent does not empty the list.
std::vector<RectTransform*> LaidOutChildren(const GameObject& object)
{
    std::vector<RectTransform*> children;
    for (std::size_t i = 0; i < object.childCount(); ++i)
    {
        GameObject& child = object.GetChild(i);
        if (!child.activeSelf())
        {
            continue;
        }
        auto* element = child.GetComponent<RectTransform>();
        if (element == nullptr)
        {
            continue;
        }
        if (const auto* wishes = child.GetComponent<LayoutElement>();
            wishes != nullptr && wishes->ignoreLayout)
        {
            continue;
        }
        children.push_back(element);
    }
    return children;
}

} // namespace

float PreferredSize(RectTransform& element, bool vertical)
{
    if (const auto* wishes = element.GetComponent<LayoutElement>())
    {
        const float wanted = vertical ? wishes->preferredHeight : wishes->preferredWidth;
        // A negative wish means none and falls through to the text or the current rectangle, while
        // 0 is a real wish for no size. The axes are independent: a Text with preferredWidth 80
        // and preferredHeight -1 is 80 wide and as tall as its text needs.
        if (wanted >= 0.0f)
        {
            return wanted;
        }
    }
    if (const auto* text = element.GetComponent<Text>())
    {
        return vertical ? text->preferredHeight() : text->preferredWidth();
    }
    const Rect area = element.rect();
    return vertical ? area.height : area.width;
}

// Measures along the run only. Three children of 40 with spacing 10 and padding 5 at both ends
// give 10 + 120 + 20 = 150; without children the padding alone remains.
float LayoutGroup::preferredSize() const
{
    const std::vector<RectTransform*> children = LaidOutChildren(gameObject());
    float total = isVertical ? static_cast<float>(padding.top + padding.bottom)
                             : static_cast<float>(padding.left + padding.right);
    const bool control = isVertical ? childControlHeight : childControlWidth;
    for (RectTransform* child : children)
    {
        total += control ? PreferredSize(*child, isVertical)
                         : (isVertical ? child->rect().height : child->rect().width);
    }
    // The count is unsigned, so subtracting 1 from an empty list would wrap to a huge number.
    if (children.size() > 1)
    {
        total += spacing * static_cast<float>(children.size() - 1);
    }
    return total;
}

void LayoutGroup::OnFrame()
{
    if (enabled)
    {
        SetLayout();
    }
}

void LayoutGroup::SetLayout()
{
    auto* own = GetComponent<RectTransform>();
    if (own == nullptr)
    {
        return;
    }
    const std::vector<RectTransform*> children = LaidOutChildren(gameObject());
    // Leaving here also protects the unsigned size() - 1 and the division by the child count
    // further down.
    if (children.empty())
    {
        return;
    }
    const Rect area = own->rect();
    const Rect inner{area.xMin() + static_cast<float>(padding.left),
                     area.yMin() + static_cast<float>(padding.bottom),
                     area.width - static_cast<float>(padding.left + padding.right),
                     area.height - static_cast<float>(padding.top + padding.bottom)};
    const float along = isVertical ? inner.height : inner.width;
    const float across = isVertical ? inner.width : inner.height;
    const bool controlAlong = isVertical ? childControlHeight : childControlWidth;
    const bool controlAcross = isVertical ? childControlWidth : childControlHeight;
    const bool expandAlong = isVertical ? childForceExpandHeight : childForceExpandWidth;
    const bool expandAcross = isVertical ? childForceExpandWidth : childForceExpandHeight;

    std::vector<Vector2> sizes;
    float used = spacing * static_cast<float>(children.size() - 1);
    for (RectTransform* child : children)
    {
        const Rect current = child->rect();
        const float ownAlong = isVertical ? current.height : current.width;
        const float ownAcross = isVertical ? current.width : current.height;
        const float sizeAlong = controlAlong ? PreferredSize(*child, isVertical) : ownAlong;
        float sizeAcross = controlAcross ? PreferredSize(*child, !isVertical) : ownAcross;
        // Expansion across the run replaces the preferred size, but only where the group controls
        // that axis; otherwise the child keeps its own.
        if (controlAcross && expandAcross)
        {
            sizeAcross = across;
        }
        // From here on x is the size along the run and y the size across it, whichever way the
        // group is oriented.
        sizes.push_back({sizeAlong, sizeAcross});
        used += sizeAlong;
    }
    float free = along - used;
    // Room is shared equally on top of each preferred size, so unequal children stay unequal. With
    // 320 along, three children of 60 and spacing 10 use 200; the free 120 adds 40 to each, making
    // 100. Clearing free then starts the run at the edge.
    if (controlAlong && expandAlong && free > 0.0f)
    {
        const float share = free / static_cast<float>(children.size());
        for (Vector2& size : sizes)
        {
            size.x += share;
        }
        free = 0.0f;
    }
    // The alignment is read as a cell in a grid three columns wide: value 5 is column 2, row 1,
    // giving fractions 1.0 and 0.5.
    const int column = static_cast<int>(childAlignment) % 3;
    const int row = static_cast<int>(childAlignment) / 3;
    // Fractions of the leftover room before the run, along and across.
    const float alongFraction = (isVertical ? static_cast<float>(row) : static_cast<float>(column)) * 0.5f;
    const float acrossFraction = (isVertical ? static_cast<float>(column) : static_cast<float>(row)) * 0.5f;
    // A run longer than the inner area starts at its leading edge whatever the alignment, and
    // spills over at the far end.
    float cursor = free > 0.0f ? free * alongFraction : 0.0f;
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        RectTransform& child = *children[i];
        const Vector2 size = sizes[i];
        // Negative when the child is larger than the inner area: 100 across, a child of 140 and
        // fraction 0.5 give -20, an equal overhang on both sides.
        const float acrossOffset = (across - size.y) * acrossFraction;
        // The child's box, from the inner area's top-left corner.
        const float width = isVertical ? size.y : size.x;
        const float height = isVertical ? size.x : size.y;
        const float left = isVertical ? acrossOffset : cursor;
        const float top = isVertical ? cursor : acrossOffset;
        // Both anchors must sit on one point before the size is written, so that the size delta is
        // the child's whole size and not an addition to a stretched one.
        if (child.anchorMin != Vector2(0.0f, 1.0f) || child.anchorMax != Vector2(0.0f, 1.0f))
        {
            child.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        }
        child.SetSizeDelta({width, height});
        // The position is written back as three components, so the child's own depth is carried
        // over.
        const float z = child.anchoredPosition3D().z;
        // Anchors at the group's top-left corner: the anchored position is
        // measured from there.
        const float x = static_cast<float>(padding.left) + left + width * child.pivot.x;
        // Offsets count downwards from the top while the pivot counts upwards from the bottom,
        // hence the minus sign and 1 - pivot. Padding 10, top 50, height 20 and pivot 0.5 give
        // -(10 + 50 + 10) = -70.
        const float y = -(static_cast<float>(padding.top) + top + height * (1.0f - child.pivot.y));
        child.SetAnchoredPosition3D({x, y, z});
        cursor += size.x + spacing;
    }
}

} // namespace Platform
