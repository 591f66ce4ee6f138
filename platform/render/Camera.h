#pragma once
// Camera: the view a renderer draws the scene from.
//
// The camera sits at its object's world position and looks along its local
// +z axis, with its local +y up and +x to the right. It projects either in
// perspective (fieldOfView: the vertical angle in degrees) or
// orthographically (orthographicSize: half the view's height in world
// units); the view's width follows the screen's aspect (width / height).
// Nothing nearer than nearClipPlane or farther than farClipPlane is drawn.
// The background colour fills the screen before anything is drawn. Cameras
// are told apart by their objects' tags ("MainCamera", or the game's own,
// found with Scene::FindWithTag).
//
// A scene may hold several cameras: a window draws every active, enabled
// camera in order of depth (lower first, equal depths in scene order), each
// seeing only the objects whose layer is in its cullingMask (bit 1 << layer;
// 0 sees nothing, as a camera that only maps touches). A camera that clears
// with SolidColor fills the screen with its background colour first; one
// that clears Nothing draws over what the cameras before it drew.
//
// Screen points are in pixels of a screen of the given size, x to the right
// from the left edge and y upwards from the bottom edge; their z is the depth
// in world units along the camera's view axis. WorldToScreenPoint and
// ScreenToWorldPoint undo each other (up to float rounding) for points in
// front of the camera (depth > 0); a screen size below one pixel is taken as
// one pixel. The camera's own scale plays no part.
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <string_view>

namespace Platform
{

enum class CameraClearFlags
{
    SolidColor = 0,
    Nothing = 1,
};

class Camera : public Component
{
public:
    bool orthographic = false;
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor = Color(0.19f, 0.3f, 0.47f, 1.0f);
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    float depth = 0.0f;
    std::uint32_t cullingMask = AllLayers;

    static constexpr std::uint32_t AllLayers = 0xffffffffu;
    // Whether this camera draws objects of layer (0 to 31).
    bool Sees(int layer) const;

    // The first camera of an active object tagged "MainCamera", or nullptr.
    static Camera* main();
    // The first camera of an active object with this tag (such as
    // "GameCamera" or "TouchCamera") in the running scene, or nullptr.
    static Camera* FindWithTag(std::string_view tag);

    Vector3 WorldToScreenPoint(Vector3 world, float screenWidth, float screenHeight) const;
    // screen.z is the depth at which the point lies in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen, float screenWidth, float screenHeight) const;

private:
    // Half the view's width and height at a depth.
    void HalfExtents(float depth, float aspect, float& halfWidth, float& halfHeight) const;
};

} // namespace Platform
