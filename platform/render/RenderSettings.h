#pragma once
// RenderSettings: settings the renderer in use reads every frame.
//
// resolutionScalingFixedDPIFactor scales the pixel size of the drawing
// buffer against the window (1: full resolution); the renderer draws the
// frame at that size and stretches it over the window. Values are kept in
// (0, 1]; anything else (0, negative, above 1, not finite) is refused and
// leaves the setting as it was.
namespace Platform
{

class RenderSettings
{
public:
    static float resolutionScalingFixedDPIFactor();
    // False when the value was refused.
    static bool SetResolutionScalingFixedDPIFactor(float factor);
};

} // namespace Platform
