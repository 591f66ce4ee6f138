#pragma once
// ScreenCapture: pictures of what the renderer draws.
//
// The renderer in use installs itself as the FrameSource (SetSource) and
// removes itself before it goes; without a source (the headless backend
// draws nothing) every capture fails and says so. A capture of the screen
// is the last frame the renderer drew, read back as RGBA pixels, top row
// first (Texture.h). A camera render draws the scene once from that camera
// into an off-screen picture of the given size and leaves the screen and the
// camera as they were.
#include "platform/image/Texture.h"
#include "platform/math/Math.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Platform
{

class Camera;

class FrameSource
{
public:
    virtual ~FrameSource() = default;

    // The drawn frame's size in pixels.
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    // The last drawn frame; null when nothing has been drawn yet.
    virtual std::shared_ptr<const Texture> ReadScreen() = 0;
    // One off-screen render of camera at width x height; background, when
    // given, replaces the camera's clear colour for this render only.
    virtual std::shared_ptr<const Texture> RenderCamera(const Camera& camera, int width, int height,
                                                        std::optional<Color> background) = 0;
};

class ScreenCapture
{
public:
    static void SetSource(FrameSource* source);
    static FrameSource* source();

    // The last drawn frame; null with a warning when there is none.
    static std::shared_ptr<const Texture> CaptureScreenshotAsTexture();
    // Writes the last drawn frame as PNG to path (replacing the file through a
    // temporary, so a reader never sees half a picture). False, with the
    // reason in error, when there is no frame or the file cannot be written.
    static bool CaptureScreenshot(const std::filesystem::path& path, std::string* error = nullptr);
    // Encodes texture as PNG into path as above.
    static bool WritePng(const Texture& texture, const std::filesystem::path& path,
                         std::string* error = nullptr);
};

} // namespace Platform
