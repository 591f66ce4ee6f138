/*
 * Converts points between world space and screen pixels, and finds cameras by tag. Both
 * conversions meet in view space, where HalfExtents gives half the view's width and height at a
 * depth: WorldToScreenPoint divides by them and ScreenToWorldPoint multiplies by them. Each call
 * reads the object's transform afresh, so a moved camera needs no update step.
 */
#include "platform/render/Camera.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Platform
{

namespace
{

// Both sizes end up as divisors, in the aspect or the scaling, so a zero-sized window must not
// reach them as zero.
float Pixels(float size)
{
    return std::max(size, 1.0f);
}

} // namespace

bool Camera::Sees(int layer) const
{
    // The range test comes first because shifting a 32-bit value by a negative count, or by 32 or
    // more, is undefined. Layer 3 tests bit value 8.
    return layer >= 0 && layer < 32 && (cullingMask & (1u << static_cast<unsigned>(layer))) != 0;
}

Camera* Camera::main()
{
    return FindWithTag("MainCamera");
}

Camera* Camera::FindWithTag(std::string_view tag)
{
    Engine* engine = Engine::current();
    if (engine == nullptr)
    {
        return nullptr;
    }
    for (GameObject* object : engine->scene().FindAllWithTag(tag))
    {
        if (auto* camera = object->GetComponent<Camera>())
        {
            return camera;
        }
    }
    return nullptr;
}

void Camera::HalfExtents(float depth, float aspect, float& halfWidth, float& halfHeight) const
{
    if (orthographic)
    {
        halfHeight = orthographicSize;
    }
    else
    {
        // Half the vertical angle, in radians: 60 degrees gives tan(30 degrees), about 0.577, so
        // at depth 10 the half height is about 5.77.
        const float halfAngle = fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f;
        halfHeight = std::tan(halfAngle) * depth;
    }
    halfWidth = halfHeight * aspect;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, float screenWidth, float screenHeight) const
{
    const float width = Pixels(screenWidth);
    const float height = Pixels(screenHeight);
    const Transform& place = transform();
    const Vector3 view = Quaternion::Inverse(place.rotation()) * (world - place.position());
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    HalfExtents(view.z, width / height, halfWidth, halfHeight);
    if (halfWidth == 0.0f || halfHeight == 0.0f)
    {
        // A point in the camera's own plane has no place on a perspective screen.
        return {width * 0.5f, height * 0.5f, view.z};
    }
    // Maps -1..1 across the view to 0..width: view.x at -halfWidth gives 0, at 0 the middle, at
    // halfWidth the full width.
    return {(view.x / halfWidth + 1.0f) * 0.5f * width, (view.y / halfHeight + 1.0f) * 0.5f * height, view.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen, float screenWidth, float screenHeight) const
{
    const float width = Pixels(screenWidth);
    const float height = Pixels(screenHeight);
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    HalfExtents(screen.z, width / height, halfWidth, halfHeight);
    const Vector3 view{(screen.x / width * 2.0f - 1.0f) * halfWidth,
                       (screen.y / height * 2.0f - 1.0f) * halfHeight, screen.z};
    const Transform& place = transform();
    return place.position() + place.rotation() * view;
}

} // namespace Platform
