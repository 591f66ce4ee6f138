#pragma once
// SystemInfo: what the game may ask about the machine it runs on.
//
// System memory comes from the operating system. The graphics device is
// whatever the renderer in use reports when it starts (SetGraphicsDevice);
// until one does (the headless backend never does) its memory is unknown
// (-1) and its texts are empty.
#include <string>

namespace Platform
{

struct GraphicsDeviceInfo
{
    // Megabytes of graphics memory; -1 when the renderer does not say.
    int memorySize = -1;
    std::string name;
    std::string vendor;
    std::string version;
};

class SystemInfo
{
public:
    // Megabytes of physical memory; 0 when the system does not say.
    static int systemMemorySize();
    // The machine's product name, or "PC" when the system does not say.
    static std::string deviceModel();

    static GraphicsDeviceInfo graphicsDevice();
    static void SetGraphicsDevice(GraphicsDeviceInfo info);
};

} // namespace Platform
