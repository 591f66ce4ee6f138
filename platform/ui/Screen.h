#pragma once
// Screen: the display the game draws on, and Device: what machine it runs on.
//
// The screen's size is in pixels, x to the right and y upwards from the
// bottom-left corner; pointer positions (Input.h) use the same space. The
// backend that owns the display sets the size and the dots per inch (a
// window backend at start and on every resize); headless runs keep the
// defaults below unless a test sets them. The device orientation follows
// the size (taller than wide: Portrait, else LandscapeLeft) unless set.
//
// Device::platform() names the platform the game runs on. This build runs
// on a desktop, which is its own identity: code that branches on a phone
// takes its "other platform" way here.
#include <string_view>

namespace Platform
{

enum class DeviceOrientation
{
    Unknown,
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    FaceUp,
    FaceDown,
};

class Screen
{
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;
    static constexpr float kDefaultDpi = 96.0f;

    static int width();
    static int height();
    static float dpi();
    static DeviceOrientation orientation();

    // Set by the backend (or a test). Sizes below 1 pixel are taken as 1.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    // Fixes the orientation; Unknown goes back to following the size.
    static void SetOrientation(DeviceOrientation orientation);
    // Back to the defaults.
    static void Reset();
};

enum class RuntimePlatform
{
    Desktop,
    Android,
    IPhone,
};

class Device
{
public:
    static constexpr RuntimePlatform platform() { return RuntimePlatform::Desktop; }
    static constexpr bool isMobile() { return platform() != RuntimePlatform::Desktop; }
};

std::string_view ToString(DeviceOrientation orientation);

} // namespace Platform
