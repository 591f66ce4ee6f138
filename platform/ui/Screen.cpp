/*
 * Keeps the display's size, dots per inch and fixed orientation in one process-wide state that the
 * setters write and the getters read.
 */
#include "platform/ui/Screen.h"

#include <algorithm>

namespace Platform
{

namespace
{

struct ScreenState
{
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = Screen::kDefaultDpi;
    DeviceOrientation fixed = DeviceOrientation::Unknown;
};

// Built on the first call, so code that runs during static initialisation can already use Screen.
ScreenState& state()
{
    static ScreenState screen;
    return screen;
}

} // namespace

int Screen::width()
{
    return state().width;
}
int Screen::height()
{
    return state().height;
}
float Screen::dpi()
{
    return state().dpi;
}

DeviceOrientation Screen::orientation()
{
    const ScreenState& screen = state();
    if (screen.fixed != DeviceOrientation::Unknown)
    {
        return screen.fixed;
    }
    // A square screen counts as LandscapeLeft; the default 1080 by 1920 gives Portrait.
    return screen.height > screen.width ? DeviceOrientation::Portrait : DeviceOrientation::LandscapeLeft;
}

void Screen::SetSize(int width, int height)
{
    state().width = std::max(width, 1);
    state().height = std::max(height, 1);
}

void Screen::SetDpi(float dpi)
{
    state().dpi = dpi;
}
void Screen::SetOrientation(DeviceOrientation orientation)
{
    state().fixed = orientation;
}
// Also drops an orientation fixed by SetOrientation, as the fresh state holds Unknown.
void Screen::Reset()
{
    state() = ScreenState();
}

// The views point at string literals and so stay valid for the whole run; a value outside the enum
// also gives "Unknown".
std::string_view ToString(DeviceOrientation orientation)
{
    switch (orientation)
    {
    case DeviceOrientation::Portrait:
        return "Portrait";
    case DeviceOrientation::PortraitUpsideDown:
        return "PortraitUpsideDown";
    case DeviceOrientation::LandscapeLeft:
        return "LandscapeLeft";
    case DeviceOrientation::LandscapeRight:
        return "LandscapeRight";
    case DeviceOrientation::FaceUp:
        return "FaceUp";
    case DeviceOrientation::FaceDown:
        return "FaceDown";
    case DeviceOrientation::Unknown:
        break;
    }
    return "Unknown";
}

} // namespace Platform
