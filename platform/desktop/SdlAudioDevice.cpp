#include "platform/desktop/SdlAudioDevice.h"

#include <SDL.h>
#include <span>

namespace Platform
{

SdlAudioDevice::SdlAudioDevice(SdlAudioSettings settings)
    : AudioDevice(settings.sampleRate, settings.channels)
{
    if (!settings.driver.empty())
    {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, settings.driver.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        throw AudioDeviceError(std::string("no sound output: ") + SDL_GetError());
    }
    SDL_AudioSpec wanted{};
    wanted.freq = settings.sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(settings.channels);
    wanted.samples = static_cast<Uint16>(settings.bufferFrames);
    wanted.callback = &SdlAudioDevice::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts for the hardware, the mixer keeps its
    // own rate and channels.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0)
    {
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw AudioDeviceError("cannot open the sound output: " + reason);
    }
    SDL_PauseAudioDevice(device, 0);
}

SdlAudioDevice::~SdlAudioDevice()
{
    // Closing waits for a running callback, so the mixer outlives the last.
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // The last user of SDL lets go of what SDL itself still holds.
    if (SDL_WasInit(0) == 0)
    {
        SDL_Quit();
    }
}

void SdlAudioDevice::SetPaused(bool paused)
{
    SDL_PauseAudioDevice(device, paused ? 1 : 0);
}

void SdlAudioDevice::Callback(void* userdata, std::uint8_t* stream, int length)
{
    auto* self = static_cast<SdlAudioDevice*>(userdata);
    // SDL hands whole frames of floats, aligned for them.
    self->mixer.Mix(
        std::span<float>(reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float)));
}

} // namespace Platform
