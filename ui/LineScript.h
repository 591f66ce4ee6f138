#pragma once
// Two line widgets that stretch between two points.
//
// LineRectScript stretches its own UI rectangle from pointFrom to pointTo
// (their world positions a and b): the size becomes (ratio x the distance
// from a to b in the plane, width), the turn about the view axis the angle
// between b - a and the x axis (360 minus it when b lies below a; the other
// two angles kept), and the position the midpoint. ratio, UI units per
// world unit, is measured once from the UI root's applied rectangle and the
// main camera: its height / (2 x orthographic size); it stays 0 while
// either is missing or the size is 0. It updates every late frame.
//
// LineScript does the same to its own sliced sprite (size in world units)
// and colours it; it updates once before its first frame and on demand.
#include "platform/math/Math.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/RectTransform.h"

class LineRectScript : public Platform::Component
{
public:
    float width = 1.0f;
    float length = 1.0f;
    Platform::Handle<Platform::RectTransform> pointFrom;
    Platform::Handle<Platform::RectTransform> pointTo;
    Platform::Handle<Platform::RectTransform> _rectTransform;
    static inline float ratio = 0.0f;

    static void MeasureRatio();
    void setPoint(Platform::RectTransform& a, Platform::RectTransform& b);

    // The turn about the view axis from a to b, in [0, 360).
    static float LineAngle(Platform::Vector3 a, Platform::Vector3 b);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnLateFrame() override;

private:
    void UpdateLine(Platform::Vector3 a, Platform::Vector3 b);
};

class LineScript : public Platform::Component
{
public:
    float width = 1.0f;
    Platform::Color color = Platform::Color::White();
    // The objects whose transforms the line joins.
    Platform::Handle<Platform::GameObject> pointFrom;
    Platform::Handle<Platform::GameObject> pointTo;
    Platform::Handle<Platform::SpriteRenderer> sprite;

    void setPoint(Platform::GameObject& a, Platform::GameObject& b);
    void setColor(Platform::Color value);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void UpdateLine();
};
