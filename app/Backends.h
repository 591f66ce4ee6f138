#pragma once
// The one choice of the machine the game runs on, made once at start-up by
// every command that runs the engine: a window (DesktopBackend, with SDL
// sound) when the machine has a display and the headless run is not asked
// for, else the headless backend. A window that cannot open falls back to
// headless, and a sound output that cannot open to silence, each with a
// warning. Either way the outside services are bound to their desktop
// forms (platform/services/DesktopServices.h).
#include "platform/scene/Backend.h"

#include <cstdint>
#include <memory>
#include <string>

struct BackendOptions
{
    bool headless = false;
    // In a window: save what it showed at this frame to this file and end
    // the run (0: never).
    std::int64_t screenshotFrame = 0;
    std::string screenshotPath;
};

namespace Platform
{
class DesktopBackend;
class SdlAudioDevice;
} // namespace Platform

struct BackendChoice
{
    std::unique_ptr<Platform::Backend> backend;
    bool windowed = false;
    // The window and its sound output, when there are (both live as long
    // as the engine that takes the backend).
    Platform::DesktopBackend* window = nullptr;
    std::shared_ptr<Platform::SdlAudioDevice> sound;
};

BackendChoice MakeBackend(const BackendOptions& options);
