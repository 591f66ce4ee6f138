// Drawn frames of a full screen of road at 540 x 960: the background, hills
// at both sides, the road's strips from below the screen's bottom edge to the
// far plane, candies and traps on them, the character, its balloon, a score
// text and the in-game display's canvas (score panel, coin counter, combo
// text, pause button), as tests/support/RoadScene.h builds it.
//
// BM_DrawRoadFrame: one frame with SDL's software renderer, the slower of the
// window's two ways of drawing, into the pixel format an X11 window draws
// into (RGB888). The goal: at least 240 frames a second ("fps", frames per
// CPU second: the software renderer draws on the calling thread).
//
// BM_DrawRoadFrameAccelerated/batches:0|1: the same frame with SDL's
// accelerated renderer through the off-screen video driver, where the
// machine has one, with the items sharing a texture in one call or not;
// "fps" here is frames per second of real time, read back to wait for the
// device. No goal of its own: on a machine without a graphics device it
// runs on Mesa's llvmpipe, slower than the software renderer, which is why
// the window takes the software renderer there.
#include "platform/desktop/SceneRenderer.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Screen.h"
#include "tests/support/RoadScene.h"
#include "tests/support/SoftwareCanvas.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace
{

void BM_DrawRoadFrame(benchmark::State& state)
{
    Platform::Engine engine(std::make_unique<Platform::HeadlessBackend>(1));
    Platform::Screen::SetSize(540, 960);
    TestSupport::BuildRoadScene(engine.scene());
    TestSupport::SoftwareCanvas canvas(540, 960, SDL_PIXELFORMAT_RGB888);
    Platform::SceneRenderer drawer(canvas.sdl(), {.outputFormat = canvas.format()});
    // The first frames upload the textures and keep their scaled copies;
    // the rest only draw.
    drawer.Draw(engine.scene());
    drawer.Draw(engine.scene());
    for (auto _ : state)
    {
        drawer.Draw(engine.scene());
        SDL_RenderFlush(canvas.sdl());
        benchmark::ClobberMemory();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawn"] = drawer.lastFrame().drawn;
    Platform::Screen::Reset();
}
BENCHMARK(BM_DrawRoadFrame)->Unit(benchmark::kMillisecond);

void BM_DrawRoadFrameAccelerated(benchmark::State& state)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        state.SkipWithError("no video");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 540, 960, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer =
        window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (renderer == nullptr)
    {
        state.SkipWithError("no accelerated renderer");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    state.SetLabel(info.name);
    {
        Platform::Engine engine(std::make_unique<Platform::HeadlessBackend>(1));
        Platform::Screen::SetSize(540, 960);
        TestSupport::BuildRoadScene(engine.scene());
        Platform::SceneRenderer drawer(renderer, {.batches = state.range(0) != 0});
        drawer.Draw(engine.scene());
        drawer.Draw(engine.scene());
        std::uint32_t pixel = 0;
        for (auto _ : state)
        {
            drawer.Draw(engine.scene());
            // Reading a pixel back waits for the frame to be drawn.
            const SDL_Rect one{0, 0, 1, 1};
            SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
            benchmark::DoNotOptimize(pixel);
        }
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        Platform::Screen::Reset();
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_DrawRoadFrameAccelerated)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ArgName("batches")
    ->Arg(0)
    ->Arg(1);

} // namespace
