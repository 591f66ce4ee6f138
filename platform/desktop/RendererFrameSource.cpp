/*
 * Turns the current Engine's scene into a Texture in main memory. Both captures draw the scene and
 * then hand their renderer to ReadBack, which copies the pixels out. They differ in the renderer:
 * the screen uses the member one, a camera gets a temporary one over a surface. A capture that
 * cannot be made comes back as a null pointer.
 */
#include "platform/desktop/RendererFrameSource.h"

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

#include <SDL.h>
#include <vector>

namespace Platform
{

namespace
{

// The renderer's current buffer as a texture; null with a warning on failure.
std::shared_ptr<const Texture> ReadBack(SDL_Renderer* renderer, int width, int height)
{
    // Checked before the buffer is allocated, so its size is worked out only from a width and
    // height that Texture allows.
    if (!Texture::SizeAllowed(width, height))
    {
        Log::Warning("Screen capture: no picture of " + std::to_string(width) + "x" + std::to_string(height));
        return nullptr;
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Rows are packed without padding, so the pitch is width * 4: 1280 pixels take 5120 bytes.
    // RGBA32 means the byte order R, G, B, A on every machine.
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4) != 0)
    {
        Log::Warning(std::string("Screen capture: ") + SDL_GetError());
        return nullptr;
    }
    return std::make_shared<const Texture>("screenshot", width, height, std::move(pixels));
}

} // namespace

RendererFrameSource::RendererFrameSource(SDL_Renderer* renderer, SceneRenderer& drawer)
    : renderer(renderer), drawer(drawer)
{
}

int RendererFrameSource::screenWidth() const
{
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    return width;
}

int RendererFrameSource::screenHeight() const
{
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    return height;
}

std::shared_ptr<const Texture> RendererFrameSource::ReadScreen()
{
    Engine* engine = Engine::current();
    if (engine == nullptr)
    {
        return nullptr;
    }
    // Drawn again right before the read, because SDL does not keep the buffer's contents after a
    // present.
    drawer.Draw(engine->scene());
    return ReadBack(renderer, screenWidth(), screenHeight());
}

std::shared_ptr<const Texture> RendererFrameSource::RenderCamera(const Camera& camera, int width, int height,
                                                                 std::optional<Color> background)
{
    Engine* engine = Engine::current();
    if (engine == nullptr || !Texture::SizeAllowed(width, height))
    {
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* offScreen = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    std::shared_ptr<const Texture> picture;
    if (offScreen == nullptr)
    {
        Log::Warning(std::string("Camera render: ") + SDL_GetError());
    }
    else
    {
        // A renderer of its own: textures belong to the renderer they were made on.
        SceneRenderer offScreenDrawer(offScreen);
        offScreenDrawer.Draw(engine->scene(), &camera, background);
        picture = ReadBack(offScreen, width, height);
    }
    // The drawer has already left its scope, so it is gone before its renderer, and the renderer
    // goes before the surface it draws into.
    if (offScreen != nullptr)
    {
        SDL_DestroyRenderer(offScreen);
    }
    if (surface != nullptr)
    {
        SDL_FreeSurface(surface);
    }
    return picture;
}

} // namespace Platform
