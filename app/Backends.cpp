/*
 * Picks the backend for the engine and returns it with its window and sound, if any. MakeBackend
 * binds the services first, then tries a window; a headless request, a missing display or a
 * DesktopError all lead to the headless return at the end. Sound has its own inner try, so losing
 * it does not cost the window.
 */
#include "app/Backends.h"

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/SdlAudioDevice.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/services/DesktopServices.h"

BackendChoice MakeBackend(const BackendOptions& options)
{
    // Window or not, this machine is a desktop: its file dialog, no remote
    // services, no ad network and no games service.
    Platform::Services::Bind(Platform::DesktopServices());
    if (!options.headless && Platform::DesktopBackend::DisplayAvailable())
    {
        Platform::DesktopSettings settings;
        settings.screenshotFrame = options.screenshotFrame;
        settings.screenshotPath = options.screenshotPath;
        try
        {
            auto window = std::make_unique<Platform::DesktopBackend>(settings);
            // Taken before the move below, which leaves window empty; the pointer does not own the
            // backend.
            Platform::DesktopBackend* shown = window.get();
            BackendChoice choice{std::move(window), true, shown, nullptr};
            try
            {
                choice.sound = std::make_shared<Platform::SdlAudioDevice>();
                Platform::Audio::SetDevice(choice.sound);
            }
            catch (const Platform::AudioDeviceError& error)
            {
                // When the device's constructor throws, choice.sound stays null and the window is
                // still returned.
                Platform::Log::Warning(std::string("tempotrail: playing silently: ") + error.what());
            }
            return choice;
        }
        catch (const Platform::DesktopError& error)
        {
            Platform::Log::Warning(std::string("tempotrail: running headless: ") + error.what());
        }
    }
    return {std::make_unique<Platform::HeadlessBackend>(), false, nullptr, nullptr};
}
