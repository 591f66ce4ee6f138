#pragma once
// Screen: the pixel size of the screen that pointer positions and camera
// projections refer to. A desktop backend sets it from its window; headless
// runs keep the portrait default of 1080 x 1920.
namespace Platform
{

class Screen
{
public:
    static float width() { return screenWidth; }
    static float height() { return screenHeight; }
    static void SetSize(float width, float height)
    {
        screenWidth = width;
        screenHeight = height;
    }

private:
    static inline float screenWidth = 1080.0f;
    static inline float screenHeight = 1920.0f;
};

} // namespace Platform
