// A play frame on the densest demo song (the goal: under 50 microseconds, a
// third of a percent of the 16.7 ms frame), a whole headless run of it as
// `tempotrail play` runs it (simulated seconds per CPU second: the game's
// main scene built, start-up, the loading, whose file loads and decoding run
// on the main thread as frames begin, the song played and the result
// screen's sequence to its buttons), and one drawn frame of its gameplay scene in mid-run at
// 540 x 960 with SDL's software renderer (the goal: at least 240 frames a
// second).
//
// PlayFrame times the frames that begin in the Play state, one Engine::Step
// each; the loading before Play and the frames after it are not timed (a new
// run is loaded up to its Play when one leaves it). Its counters: p90_us and
// max_us over the frames that stay in Play, and play_end_us, the frame in
// which Play ends (the end-of-song handlers, which stop the music; today the
// headless audio device mixes all its pending audio there).
//
// Where a Play frame goes (perf record --call-graph dwarf on PlayFrame,
// shares of Engine::Step, 24 us a frame):
//   57 %  physics step: 24 % finding each collider's body by dynamic_cast
//         (strcmp inside the casts), 9 % trigger handlers, the rest the
//         pair test over every registered collider
//   32 %  the game's OnFrame and OnLateFrame (the player's late update with
//         its transform maths 14 %, the managers' updates 8 %, the frame
//         that ends Play 8 %); the passes themselves 2 %: they run over the
//         lists of active, enabled components that override the hook
//   13 %  the headless audio device mixing the frame's audio
//    5 %  tweens;  3 %  routines
// Before the hook lists, rebuilding the list of components to call, twice a
// frame and over inactive and pooled objects too, was 27 % of the frame.
#include "app/PlayFlow.h"
#include "app/PlayRun.h"
#include "data/DataManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/core/Log.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Resources.h"
#include "platform/scene/Time.h"
#include "platform/ui/Screen.h"
#include "tests/support/SoftwareCanvas.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The densest of the demo songs.
constexpr const char* kDensest = "night_drive";

// Quiet logs, the built-in resources, a throw-away data folder and the
// headless audio device, for the life of one benchmark.
struct Setting
{
    Setting()
        : previous(Platform::Log::SetSink([](Platform::LogLevel, const std::string&) {})),
          data(std::filesystem::temp_directory_path() / "tt-play-bench")
    {
        Platform::Resources::SetRoot(TT_ASSETS_DIR);
        std::filesystem::create_directories(data);
        Platform::DataFolder::SetPath(data);
        Platform::Audio::SetDevice(std::make_shared<Platform::HeadlessAudioDevice>());
    }
    ~Setting()
    {
        Platform::Audio::SetDevice(nullptr);
        Platform::DataFolder::SetPath({});
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
        Platform::Log::SetSink(previous);
    }
    Platform::Log::Sink previous;
    std::filesystem::path data;
};

std::unique_ptr<PlayRun> StartedRun()
{
    PlayOptions options;
    options.prepareStages = true;
    auto run = std::make_unique<PlayRun>(options);
    run->Start();
    run->StartStage(kDensest);
    return run;
}

// Steps through the loading until Play; false when the run ended instead.
bool UntilPlay(PlayRun& run)
{
    while (GameStateManager::CurrentState() != GameState::Play)
    {
        if (run.Finished())
        {
            return false;
        }
        run.Step();
    }
    return true;
}

void BM_PlayFrame(benchmark::State& state)
{
    Setting setting;
    std::unique_ptr<PlayRun> run = StartedRun();
    if (!UntilPlay(*run))
    {
        state.SkipWithError("the demo song did not start");
        return;
    }
    // Frames that stay in Play, and the longest frame that ends it.
    std::vector<double> frames;
    double playEnd = 0.0;
    for (auto _ : state)
    {
        // Only frames that begin in Play are timed; at the song's end a new
        // run is loaded up to its Play, untimed.
        if (GameStateManager::CurrentState() != GameState::Play)
        {
            run.reset();
            run = StartedRun();
            if (!UntilPlay(*run))
            {
                state.SkipWithError("the demo song did not start");
                return;
            }
        }
        const auto begin = std::chrono::steady_clock::now();
        run->Step();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(took.count());
        if (GameStateManager::CurrentState() == GameState::Play)
        {
            frames.push_back(took.count() * 1e6);
        }
        else
        {
            playEnd = std::max(playEnd, took.count() * 1e6);
        }
    }
    if (!frames.empty())
    {
        std::sort(frames.begin(), frames.end());
        state.counters["p90_us"] = frames[frames.size() * 9 / 10];
        state.counters["max_us"] = frames.back();
    }
    state.counters["play_end_us"] = playEnd;
}
BENCHMARK(BM_PlayFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WholeRun(benchmark::State& state)
{
    Setting setting;
    double simulated = 0.0;
    PlayResult last;
    std::int64_t beforeRun = 0;
    std::int64_t afterRun = 0;
    for (auto _ : state)
    {
        PlayFlow flow({});
        flow.Start();
        if (!flow.WaitForData())
        {
            state.SkipWithError("start-up did not load the game data");
            return;
        }
        flow.Play(DataManager::StageDatas()->FindId(kDensest));
        std::int64_t runEnd = -1;
        while (!flow.Finished())
        {
            flow.Step();
            if (runEnd < 0 && flow.Result().completed)
            {
                runEnd = Platform::Time::frameCount();
            }
        }
        last = flow.Result();
        if (!last.completed)
        {
            state.SkipWithError("the demo song did not complete");
            return;
        }
        simulated += Platform::Time::timeSinceStart();
        beforeRun = runEnd - last.frames;
        afterRun = Platform::Time::frameCount() - runEnd;
        flow.Quit();
    }
    // Simulated seconds of the whole job, start-up, loading, song and result,
    // per second of CPU time; the same frames on every machine.
    state.counters["simulated_s_per_cpu_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    // What one job is: the song's run (as the play command's Time line), the
    // frames of start-up and loading before it and of the result after it.
    state.counters["run_s"] = last.seconds;
    state.counters["frames_before_run"] = static_cast<double>(beforeRun);
    state.counters["result_frames"] = static_cast<double>(afterRun);
}
BENCHMARK(BM_WholeRun)->Unit(benchmark::kMillisecond);

void BM_DrawPlayFrame(benchmark::State& state)
{
    Setting setting;
    // The canvases lay out for the screen they are drawn on.
    Platform::Screen::SetSize(540, 960);
    std::unique_ptr<PlayRun> run = StartedRun();
    if (!UntilPlay(*run))
    {
        state.SkipWithError("the demo song did not start");
        return;
    }
    // Well into the song: planks, candies and traps ahead, the character
    // with its balloon and the backdrop on screen.
    for (int frame = 0; frame < 10 * 60 && !run->Finished(); ++frame)
    {
        run->Step();
    }
    TestSupport::SoftwareCanvas canvas(540, 960);
    Platform::SceneRenderer drawer(canvas.sdl());
    // The first frames upload the textures and keep their scaled copies;
    // the rest only draw.
    drawer.Draw(run->engine().scene());
    drawer.Draw(run->engine().scene());
    for (auto _ : state)
    {
        // The run goes on between frames, as in the window, untimed.
        state.PauseTiming();
        if (!run->Finished())
        {
            run->Step();
        }
        state.ResumeTiming();
        drawer.Draw(run->engine().scene());
        SDL_RenderFlush(canvas.sdl());
        benchmark::ClobberMemory();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawn"] = drawer.lastFrame().drawn;
    Platform::Screen::Reset();
}
BENCHMARK(BM_DrawPlayFrame)->Unit(benchmark::kMillisecond);

} // namespace
