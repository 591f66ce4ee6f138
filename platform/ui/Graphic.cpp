/*
 * Builds the triangles of a UI element and answers whether it is drawn, whether a point hits it
 * and what the groups above it allow. GenerateMesh lets the virtual PopulateMesh fill a vector,
 * then passes that same vector to the object's enabled effects. Colours are baked into the
 * vertices through drawColor, so a changed tint or group alpha shows only in a mesh generated
 * afterwards. The CanvasGroup queries share one upward walk and work their answer out afresh on
 * every call.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"

namespace Platform
{

// Raycast and the base PopulateMesh both come through here, so even a hit test can add a component
// to the object.
RectTransform& Graphic::rectTransform()
{
    if (auto* found = GetComponent<RectTransform>())
    {
        return *found;
    }
    return *gameObject().AddComponent<RectTransform>();
}

Canvas* Graphic::canvas() const
{
    return gameObject().GetComponentInParent<Canvas>();
}

Color Graphic::drawColor() const
{
    // Alpha 0.8 under a tint alpha of 0.5 and one group at 0.5 gives 0.8 * 0.5 * 0.5 = 0.2; groups
    // leave red, green and blue alone.
    Color result{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    result.a *= CanvasGroup::AlphaAt(gameObject());
    return result;
}

bool Graphic::IsDrawn() const
{
    if (!enabled() || !gameObject().activeInHierarchy() || gameObject().isDestroying())
    {
        return false;
    }
    bool underCanvas = false;
    // The walk goes on past the nearest canvas, because an enabled canvas nested in a disabled one
    // must still hide the element. Reaching the root without meeting a canvas gives false.
    for (const GameObject* node = &gameObject(); node != nullptr; node = node->parent())
    {
        if (const auto* found = node->GetComponent<Canvas>())
        {
            if (!found->enabled())
            {
                return false;
            }
            underCanvas = true;
        }
    }
    return underCanvas;
}

std::vector<UIVertex> Graphic::GenerateMesh()
{
    std::vector<UIVertex> triangles;
    PopulateMesh(triangles);
    // Each effect receives what the previous one left, so their order matters.
    for (VertexEffect* effect : gameObject().GetComponents<VertexEffect>())
    {
        if (effect->enabled)
        {
            effect->ModifyMesh(triangles);
        }
    }
    return triangles;
}

bool Graphic::Raycast(Vector2 screenPoint)
{
    return rectTransform().ContainsWorldPoint(screenPoint);
}

void Graphic::PopulateMesh(std::vector<UIVertex>& triangles)
{
    AddQuad(triangles, rectTransform().rect(), {0.0f, 0.0f, 1.0f, 1.0f}, drawColor());
}

void Graphic::AddQuad(std::vector<UIVertex>& triangles, Rect area, Rect uv, Color color)
{
    const UIVertex bottomLeft{{area.xMin(), area.yMin(), 0.0f}, color, {uv.xMin(), uv.yMin()}};
    const UIVertex topLeft{{area.xMin(), area.yMax(), 0.0f}, color, {uv.xMin(), uv.yMax()}};
    const UIVertex topRight{{area.xMax(), area.yMax(), 0.0f}, color, {uv.xMax(), uv.yMax()}};
    const UIVertex bottomRight{{area.xMax(), area.yMin(), 0.0f}, color, {uv.xMax(), uv.yMin()}};
    // The two triangles share the diagonal from bottom left to top right and wind the same way,
    // clockwise with y up. Appending lets a caller build one mesh from many quads.
    triangles.insert(triangles.end(), {bottomLeft, topLeft, topRight, topRight, bottomRight, bottomLeft});
}

namespace
{

// Walks the groups from the object up, stopping after one that ignores its
// parents; `visit` returns false to stop early.
template <typename Visit> void VisitGroups(const GameObject& object, Visit visit)
{
    for (const GameObject* node = &object; node != nullptr; node = node->parent())
    {
        for (const CanvasGroup* group : node->GetComponents<CanvasGroup>())
        {
            if (!visit(*group))
            {
                return;
            }
            // Tested after the visit, so the group that ignores its parents still counts itself.
            // The return leaves both loops, which also skips groups listed after it on the same
            // object.
            if (group->ignoreParentGroups)
            {
                return;
            }
        }
    }
}

} // namespace

float CanvasGroup::AlphaAt(const GameObject& object)
{
    float alpha = 1.0f;
    VisitGroups(object,
                [&alpha](const CanvasGroup& group)
                {
                    alpha *= group.alpha;
                    return true;
                });
    return alpha;
}

bool CanvasGroup::InteractableAt(const GameObject& object)
{
    bool result = true;
    VisitGroups(object,
                [&result](const CanvasGroup& group)
                {
                    // Plain assignment is enough for an "all must allow" rule: the first false
                    // ends the walk, so a later true cannot overwrite it. With no groups the
                    // initial true stands.
                    result = group.interactable;
                    return result;
                });
    return result;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object)
{
    bool result = true;
    VisitGroups(object,
                [&result](const CanvasGroup& group)
                {
                    result = group.blocksRaycasts;
                    return result;
                });
    return result;
}

} // namespace Platform
