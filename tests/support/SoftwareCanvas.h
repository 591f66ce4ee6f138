#pragma once
// A surface with SDL's software renderer on it, for drawing tests and
// benchmarks: no window, no display. ARGB8888 unless told otherwise; an X11
// window's own surface is RGB888 (no alpha).
#include <SDL.h>
#include <cstdint>
#include <cstring>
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
    SoftwareCanvas(int width, int height, Uint32 format = SDL_PIXELFORMAT_ARGB8888)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format)),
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
    Uint32 format() const { return surface->format->format; }
    SDL_Renderer* sdl() const { return renderer; }

    // The pixel at column x, row y from the top.
    Rgba At(int x, int y) const
    {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, row + x * 4, sizeof pixel);
        return {static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
                static_cast<int>(pixel & 0xff), static_cast<int>(pixel >> 24)};
    }

    // Lit pixels (any red) counted, and those of them outside the box
    // [left, right] x [top, bottom] (rows from the top; a pixel counts as
    // inside when it touches the box).
    struct Lit
    {
        int count = 0;
        int outside = 0;
    };
    Lit LitPixels(float left, float top, float right, float bottom) const
    {
        Lit lit;
        for (int y = 0; y < height(); ++y)
        {
            for (int x = 0; x < width(); ++x)
            {
                if (At(x, y).r == 0)
                {
                    continue;
                }
                ++lit.count;
                const float fx = static_cast<float>(x);
                const float fy = static_cast<float>(y);
                if (fx + 1.0f < left || fx > right || fy + 1.0f < top || fy > bottom)
                {
                    ++lit.outside;
                }
            }
        }
        return lit;
    }

private:
    SDL_Surface* surface;
    SDL_Renderer* renderer;
};

} // namespace TestSupport
