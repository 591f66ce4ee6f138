#pragma once
// A surface with SDL's software renderer on it, for drawing tests and
// benchmarks: no window, no display.
#include <SDL.h>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace TestSupport
{

struct Rgba
{
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
};

class SoftwareCanvas
{
public:
    SoftwareCanvas(int width, int height)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer(surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr)
    {
        if (renderer == nullptr)
        {
            throw std::runtime_error(std::string("no software renderer: ") + SDL_GetError());
        }
    }
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;
    ~SoftwareCanvas()
    {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }

    int width() const { return surface->w; }
    int height() const { return surface->h; }
    SDL_Renderer* sdl() const { return renderer; }

    // The pixel at column x, row y from the top.
    Rgba At(int x, int y) const
    {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        const std::uint8_t* p = row + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

private:
    SDL_Surface* surface;
    SDL_Renderer* renderer;
};

} // namespace TestSupport
