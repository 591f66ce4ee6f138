// One drawn frame of a run of the road at 540 x 960 with SDL's software
// renderer: the background, forty strips, candies, traps, the character, its
// balloon, a score text and the in-game display's canvas. The goal is at least 240 frames a second.
#include "platform/desktop/SceneRenderer.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Screen.h"
#include "tests/support/RoadScene.h"
#include "tests/support/SoftwareCanvas.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace
{

void BM_DrawRoadFrame(benchmark::State& state)
{
    Platform::Engine engine(std::make_unique<Platform::HeadlessBackend>(1));
    Platform::Screen::SetSize(540, 960);
    TestSupport::BuildRoadScene(engine.scene());
    TestSupport::SoftwareCanvas canvas(
        540, 960, std::getenv("TT_RGB") ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888);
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
}
BENCHMARK(BM_DrawRoadFrame)->Unit(benchmark::kMillisecond);

} // namespace
