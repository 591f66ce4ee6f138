#include "platform/desktop/PngFile.h"

#include "platform/render/ScreenCapture.h"

#include <exception>
#include <vector>

namespace Platform
{

bool WritePngFile(const std::filesystem::path& path, int width, int height,
                  std::span<const std::uint8_t> rgba, std::string& error)
{
    try
    {
        // The one PNG writer of the platform: encoding and the atomic write.
        const Texture picture("screenshot", width, height,
                              std::vector<std::uint8_t>(rgba.begin(), rgba.end()));
        return ScreenCapture::WritePng(picture, path, &error);
    }
    catch (const std::exception& failure)
    {
        error = failure.what();
        return false;
    }
}

} // namespace Platform
