// What it measures: one drawn frame of a full screen of road at 540 x 960
// with SDL's software renderer, the slower of the window's two ways of
// drawing, into the pixel format an X11 window draws into (RGB888): the
// background, hills at both sides, the road's strips from below the
// screen's bottom edge to the far plane, candies and traps on them, the
// character, its balloon, a score text and the in-game display's canvas
// (score panel, coin counter, combo text, pause button).
// The goal: at least 240 frames a second ("fps").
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

} // namespace
