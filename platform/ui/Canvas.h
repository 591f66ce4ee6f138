#pragma once
// Canvas: the root of a tree of UI elements drawn over the scene.
//
// A canvas on an object without a parent rectangle is a root canvas in
// screen-space overlay mode: every frame (and when created) it covers the
// whole screen, its object placed at the screen's centre with a uniform
// scale of scaleFactor(), so that world units under it are screen pixels and
// its rectangle measures the screen in canvas units (the screen size divided
// by the scale factor). A canvas further down the tree only groups its
// elements and may override the drawing order.
//
// Drawing order: root canvases by sortingOrder (higher on top; equal orders
// in scene order), a nested canvas with overrideSorting by its own
// sortingOrder; inside one canvas, elements in scene order, later on top.
//
// CanvasScaler, on the root canvas's object, picks the scale factor:
// ConstantPixelSize uses scaleFactor; ScaleWithScreenSize matches the
// referenceResolution, blending (in powers of two) between fitting the width
// (matchWidthOrHeight 0) and fitting the height (1).
#include "platform/math/Vectors.h"
#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"

namespace Platform
{

class Canvas : public Component
{
public:
    int sortingOrder = 0;
    // A nested canvas draws by its own sortingOrder when set.
    bool overrideSorting = false;

    bool isRootCanvas() const;
    // The outermost canvas above this one (itself when root).
    Canvas& rootCanvas();
    // Screen pixels per canvas unit of the root canvas.
    float scaleFactor() const;
    // The order this canvas's elements draw by (see above).
    int renderOrder() const;

    RectTransform& rectTransform();
    // Covers the screen again (a root canvas); run every frame.
    void Refresh();

protected:
    void OnCreate() override;
    void OnFrame() override;
};

class CanvasScaler : public Component
{
public:
    enum class ScaleMode
    {
        ConstantPixelSize,
        ScaleWithScreenSize,
    };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution = Vector2(800.0f, 600.0f);
    float matchWidthOrHeight = 0.0f;

    // The factor for a screen of this size.
    float ScaleFor(float screenWidth, float screenHeight) const;
};

} // namespace Platform
