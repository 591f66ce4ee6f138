#pragma once
// CameraTakeScreenShot: a developer tool that renders a camera off screen at
// UpScale times the screen's pixel size (on a transparent black background
// with AlphaBackground) and writes the picture as PNG to the desktop folder.
#include "platform/image/Texture.h"
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

#include <filesystem>
#include <memory>
#include <string>

// A developer tool with no caller in the game.
class CameraTakeScreenShot : public Platform::Component
{
public:
    int UpScale = 4;
    bool AlphaBackground = true;
    Platform::Handle<Platform::Camera> cameraMain;

    // Renders the camera off screen at its pixel size x UpScale; null (with
    // a warning) without a camera or a renderer.
    std::shared_ptr<const Platform::Texture> Screenshot();
    // Writes Screenshot() as PNG to the desktop under "SS-" + the local time
    // as "yyyy.MM.dd.HH.mm.ss" + ".png"; the path written, or empty.
    std::filesystem::path SaveScreenshot();
    // "SS-yyyy.MM.dd.HH.mm.ss.png" for the local time now.
    static std::string FileName();
};
