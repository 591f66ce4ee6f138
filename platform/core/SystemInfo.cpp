/*
 * Asks the system for memory size and product name on each call, and keeps the graphics device's
 * details in one mutex-guarded record that readers receive as a copy.
 */
#include "platform/core/SystemInfo.h"

#include <fstream>
#include <mutex>
#include <unistd.h>

namespace Platform
{

namespace
{

std::mutex& DeviceMutex()
{
    static std::mutex mutex;
    return mutex;
}

GraphicsDeviceInfo& Device()
{
    static GraphicsDeviceInfo info;
    return info;
}

} // namespace

int SystemInfo::systemMemorySize()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
    {
        return 0;
    }
    // Multiplied as long long, so the byte count does not overflow an int: 4194304 pages of 4096
    // bytes give 16384.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024LL * 1024LL));
}

std::string SystemInfo::deviceModel()
{
    std::ifstream file("/sys/devices/virtual/dmi/id/product_name");
    std::string model;
    // If the file cannot be opened, model stays empty and the fallback applies.
    std::getline(file, model);
    return model.empty() ? std::string("PC") : model;
}

GraphicsDeviceInfo SystemInfo::graphicsDevice()
{
    std::lock_guard lock(DeviceMutex());
    return Device();
}

void SystemInfo::SetGraphicsDevice(GraphicsDeviceInfo info)
{
    std::lock_guard lock(DeviceMutex());
    Device() = std::move(info);
}

} // namespace Platform
