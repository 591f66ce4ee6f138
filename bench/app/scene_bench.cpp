// A drawn frame of the game's main scene in mid-run: the in-game display
// (progress bar with its stars, score, multiplier, combo, pause button) over
// the gameplay, at the window's 540 x 960 with SDL's software renderer into
// an X11 window's pixel format (RGB888), the slower of the window's two ways
// of drawing. The run is the scene's own: its play button starts the
// current stage, the stage is prepared and played by the steering player.
//
// BM_DrawInGameFrame's figure frames_per_second counts drawn frames per CPU
// second (the software renderer draws on the calling thread); the goal is
// the window's 240. The run goes on between frames, untimed.
#include "app/PlayRun.h"
#include "app/scene/GameScene.h"
#include "app/scene/SceneParts.h"
#include "data/DataManager.h"
#include "gameplay/GameStateManager.h"
#include "music/MusicManager.h"
#include "music/OnlineDataSample.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/core/Log.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Preferences.h"
#include "platform/io/Resources.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Screen.h"
#include "screens/PopupStage.h"
#include "screens/UIInGame.h"
#include "tests/support/SoftwareCanvas.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>

namespace
{

void BM_DrawInGameFrame(benchmark::State& state)
{
    const Platform::Log::Sink previous =
        Platform::Log::SetSink([](Platform::LogLevel, const std::string&) {});
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "tt-scene-bench";
    std::filesystem::create_directories(data);
    Platform::Resources::SetRoot(TT_ASSETS_DIR);
    Platform::DataFolder::SetPath(data);
    Platform::Audio::SetDevice(std::make_shared<Platform::HeadlessAudioDevice>());
    Platform::Screen::SetSize(540, 960);
    {
        auto backend = std::make_unique<Platform::HeadlessBackend>(1);
        Platform::HeadlessBackend& input = *backend;
        Platform::Engine engine(std::move(backend));
        DataManager::Clear();
        const GameScene made = GameScene::Build(engine.scene());
        engine.Load();
        AutoPlayer player(input, made.gameplay, PlayerKind::Auto);
        const auto step = [&]
        {
            player.Plan();
            engine.Step();
        };
        // Start-up's end, as the screen flow leaves it: the main screen.
        made.splash->Hide();
        made.mainScreen->Show();
        for (int frame = 0; frame < 30; ++frame)
        {
            step();
        }
        // The centred card's play, once the list has built its cards.
        for (int frame = 0; frame < 10 * 60 && made.stageList->GetStageUI(-1) == nullptr; ++frame)
        {
            step();
        }
        PopupStage::Play(nullptr);
        for (int frame = 0; frame < 60 * 60 && GameStateManager::CurrentState() != GameState::Play; ++frame)
        {
            if (GameStateManager::CurrentState() == GameState::Ready &&
                made.inGame->Status() == UIAnimStatus::IsHide)
            {
                made.inGame->Show();
            }
            step();
        }
        // Well into the song: the score counted, the bar on its way.
        for (int frame = 0; frame < 10 * 60 && GameStateManager::CurrentState() == GameState::Play; ++frame)
        {
            step();
        }
        if (GameStateManager::CurrentState() != GameState::Play)
        {
            state.SkipWithError("the run did not reach its middle");
        }
        else
        {
            TestSupport::SoftwareCanvas canvas(540, 960, SDL_PIXELFORMAT_RGB888);
            Platform::SceneRenderer drawer(canvas.sdl(), {.outputFormat = canvas.format()});
            // The first frames upload the textures and lay out the texts;
            // the rest only draw.
            drawer.Draw(engine.scene());
            drawer.Draw(engine.scene());
            for (auto _ : state)
            {
                state.PauseTiming();
                if (GameStateManager::CurrentState() == GameState::Play)
                {
                    step();
                }
                state.ResumeTiming();
                drawer.Draw(engine.scene());
                SDL_RenderFlush(canvas.sdl());
                benchmark::ClobberMemory();
            }
            state.counters["frames_per_second"] =
                benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
            state.counters["drawn"] = drawer.lastFrame().drawn;
        }
        engine.Quit();
    }
    DataManager::Clear();
    MusicManager::audioClip = nullptr;
    OnlineDataSample::clip = nullptr;
    Platform::Preferences::DeleteAll();
    Platform::Screen::Reset();
    Platform::Audio::SetDevice(nullptr);
    Platform::DataFolder::SetPath({});
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    Platform::Log::SetSink(previous);
}
BENCHMARK(BM_DrawInGameFrame)->Unit(benchmark::kMillisecond);

} // namespace
