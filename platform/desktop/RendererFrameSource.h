#pragma once
// RendererFrameSource: screen captures from an SDL renderer (ScreenCapture.h).
//
// A capture draws the running scene with the scene renderer into the
// renderer's buffer and reads the pixels back, so it is the frame that is
// about to be presented; it presents nothing itself. A camera render draws
// the scene from that camera onto a new software surface of the asked size
// and reads that back; the window's buffer is not touched. The same source
// works on a window's renderer and on a software renderer with no display.
#include "platform/desktop/SceneRenderer.h"
#include "platform/render/ScreenCapture.h"

struct SDL_Renderer;

namespace Platform
{

class RendererFrameSource : public FrameSource
{
public:
    // Both must outlive this source.
    RendererFrameSource(SDL_Renderer* renderer, SceneRenderer& drawer);

    int screenWidth() const override;
    int screenHeight() const override;
    std::shared_ptr<const Texture> ReadScreen() override;
    std::shared_ptr<const Texture> RenderCamera(const Camera& camera, int width, int height,
                                                std::optional<Color> background) override;

private:
    SDL_Renderer* renderer;
    SceneRenderer& drawer;
};

} // namespace Platform
