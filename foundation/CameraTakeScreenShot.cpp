/*
 * Takes a picture of one camera at a multiple of the screen size and stores it as a PNG.
 * SaveScreenshot drives the work: it gets the picture from Screenshot, joins the desktop folder
 * and FileName into a path, and writes the file. Failing to get the picture or to write it gives
 * the caller an empty path.
 */
#include "foundation/CameraTakeScreenShot.h"

#include "platform/core/Log.h"
#include "platform/io/Shell.h"
#include "platform/render/ScreenCapture.h"

#include <algorithm>
#include <ctime>
#include <optional>

using namespace Platform;

std::shared_ptr<const Texture> CameraTakeScreenShot::Screenshot()
{
    Camera* camera = cameraMain.Get();
    FrameSource* frames = ScreenCapture::source();
    if (camera == nullptr || frames == nullptr)
    {
        Log::Warning("[CameraTakeScreenShot] No camera or no renderer to draw with");
        return nullptr;
    }
    // Zero or a negative factor counts as 1. A 1920x1080 screen with factor 4 gives 7680x4320.
    const int scale = std::max(UpScale, 1);
    const int width = frames->screenWidth() * scale;
    const int height = frames->screenHeight() * scale;
    if (!Texture::SizeAllowed(width, height))
    {
        Log::Warning("[CameraTakeScreenShot] Picture of " + std::to_string(width) + "x" +
                     std::to_string(height) + " is too large");
        return nullptr;
    }
    std::optional<Color> background;
    if (AlphaBackground)
    {
        background = Color(0.0f, 0.0f, 0.0f, 0.0f);
    }
    return frames->RenderCamera(*camera, width, height, background);
}

std::string CameraTakeScreenShot::FileName()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // The stamp takes 19 characters plus the terminator. Its zero-padded fields run from year to
    // second, so names sort by time.
    char stamp[32] = {};
    const std::size_t length = std::strftime(stamp, sizeof(stamp), "%Y.%m.%d.%H.%M.%S", &local);
    return "SS-" + std::string(stamp, length) + ".png";
}

std::filesystem::path CameraTakeScreenShot::SaveScreenshot()
{
    std::shared_ptr<const Texture> picture = Screenshot();
    if (picture == nullptr)
    {
        return {};
    }
    const std::filesystem::path path = Shell::DesktopFolder() / FileName();
    std::string error;
    if (!ScreenCapture::WritePng(*picture, path, &error))
    {
        Log::Error("[CameraTakeScreenShot] " + path.string() + ": " + error);
        return {};
    }
    return path;
}
