/*
 * Fits root canvases to the screen and works out the drawing order of nested ones. Refresh runs on
 * creation and on every frame; it divides the screen size by the scale to get the rectangle, then
 * gives the transform that same scale, so the two cancel out and the screen is covered exactly.
 * The scale comes from the CanvasScaler beside the outermost canvas, which nested canvases look up
 * as well.
 */
#include "platform/ui/Canvas.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

float CanvasScaler::ScaleFor(float screenWidth, float screenHeight) const
{
    if (uiScaleMode == ScaleMode::ConstantPixelSize)
    {
        // A factor of zero or less falls back to 1, since Refresh divides by the result.
        return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    }
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f)
    {
        return 1.0f;
    }
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screenWidth / referenceResolution.x);
    const float logHeight = std::log2(screenHeight / referenceResolution.y);
    // Blending logarithms makes opposite changes cancel. With an 800x600 reference, a 1600x300
    // screen and match 0.5, the logs are 1 and -1, the blend is 0 and the factor is 1; a plain
    // average of 2 and 0.5 would give 1.25.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

bool Canvas::isRootCanvas() const
{
    for (GameObject* object = gameObject().parent(); object != nullptr; object = object->parent())
    {
        if (object->GetComponent<Canvas>() != nullptr)
        {
            return false;
        }
    }
    return true;
}

Canvas& Canvas::rootCanvas()
{
    Canvas* root = this;
    for (GameObject* object = gameObject().parent(); object != nullptr; object = object->parent())
    {
        if (auto* canvas = object->GetComponent<Canvas>())
        {
            // The walk goes on after a find, so the topmost canvas wins.
            root = canvas;
        }
    }
    return *root;
}

float Canvas::scaleFactor() const
{
    const Canvas& root = const_cast<Canvas*>(this)->rootCanvas();
    const auto* scaler = root.GetComponent<CanvasScaler>();
    if (scaler == nullptr)
    {
        return 1.0f;
    }
    return scaler->ScaleFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

int Canvas::renderOrder() const
{
    if (isRootCanvas() || overrideSorting)
    {
        return sortingOrder;
    }
    for (GameObject* object = gameObject().parent(); object != nullptr; object = object->parent())
    {
        if (auto* canvas = object->GetComponent<Canvas>())
        {
            // Asks the nearest canvas above, which may pass the question on: under a root of order
            // 5, a nested canvas of order 9 without overrideSorting draws at 5.
            return canvas->renderOrder();
        }
    }
    return sortingOrder;
}

RectTransform& Canvas::rectTransform()
{
    if (auto* found = GetComponent<RectTransform>())
    {
        return *found;
    }
    return *gameObject().AddComponent<RectTransform>();
}

void Canvas::Refresh()
{
    if (!isRootCanvas())
    {
        return;
    }
    RectTransform& area = rectTransform();
    if (area.parentRect() != nullptr)
    {
        return;
    }
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    const float scale = scaleFactor();
    // At scale 2, a 1920x1080 screen gives a rectangle of 960x540 canvas units.
    const Vector2 size{width / scale, height / scale};
    if (area.anchorMin != area.anchorMax || area.pivot != Vector2(0.5f, 0.5f))
    {
        area.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        area.SetPivot({0.5f, 0.5f});
    }
    // Here and below, values are set only when they differ, so an unchanged screen costs no setter
    // calls each frame.
    if (area.sizeDelta != size)
    {
        area.SetSizeDelta(size);
    }
    Transform& place = transform();
    const Vector3 parentScale = place.parent() != nullptr ? place.parent()->lossyScale() : Vector3::One();
    // The local scale is multiplied by the parent's, so that is divided out: scale 2 under a
    // parent scaled by 4 needs 0.5. An axis where the parent's scale is zero takes the plain
    // scale, which avoids dividing by zero.
    const Vector3 wanted{parentScale.x != 0.0f ? scale / parentScale.x : scale,
                         parentScale.y != 0.0f ? scale / parentScale.y : scale,
                         parentScale.z != 0.0f ? scale / parentScale.z : scale};
    if (place.localScale() != wanted)
    {
        place.SetLocalScale(wanted);
    }
    const Vector3 centre{width * 0.5f, height * 0.5f, 0.0f};
    if (place.position() != centre)
    {
        place.SetPosition(centre);
    }
    if (place.rotation() != Quaternion::Identity())
    {
        place.SetRotation(Quaternion::Identity());
    }
}

void Canvas::OnCreate()
{
    Refresh();
}

void Canvas::OnFrame()
{
    Refresh();
}

} // namespace Platform
