// The own-song analysis.
//
// BM_AnalysisThreeMinutesStereo: everything the game does to make notes of a
// decoded song, as `tempotrail analyse` runs it: the analyzer's worker
// (frames, spectra, onsets, beats, chroma), the main thread's share (the
// block copies from the clip, each stage's flush into its track, the first
// and last frames) and the note creation, from a decoded 3-minute stereo
// 44.1 kHz clip to the list of notes, with both threads on one core.
// x_real_time is seconds of audio per second of the process's CPU time.
// Goal: 500 or more.
// BM_RealFFT2048: one forward 2048-point real transform (time per call).
// BM_*Stage: one analysis stage over 1,024 prepared frames (about 24 s of
// audio; time per iteration).
#include "bench/beatloom/BenchSong.h"
#include "music/MidiCreator.h"
#include "music/beatloom/BeatTracker.h"
#include "music/beatloom/Chromagram.h"
#include "music/beatloom/OnsetDetector.h"
#include "music/beatloom/RhythmAnalyzer.h"
#include "music/beatloom/Util.h"
#include "platform/audio/AudioClip.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <numbers>
#include <optional>
#include <sched.h>
#include <thread>
#include <vector>

namespace
{

using namespace BeatLoom;
using BenchSong::kRate;
using BenchSong::Song;

std::shared_ptr<Platform::AudioClip> SongClip(float seconds)
{
    const int frames = static_cast<int>(seconds * static_cast<float>(kRate));
    std::vector<float> data(static_cast<std::size_t>(frames) * 2u, 0.0f);
    for (int i = 0; i < frames; ++i)
    {
        const float v = Song(i);
        data[static_cast<std::size_t>(2 * i)] = v;
        data[static_cast<std::size_t>(2 * i + 1)] = 0.9f * v;
    }
    return std::make_shared<Platform::AudioClip>("song", 2, kRate, std::move(data));
}

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Keeps this thread, and the workers it starts, on the core it runs on.
void StayOnThisCore()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(sched_getcpu(), &set);
    sched_setaffinity(0, sizeof(set), &set);
}

void BM_AnalysisThreeMinutesStereo(benchmark::State& state)
{
    StayOnThisCore();
    const auto clip = SongClip(180.0f);
    Platform::Engine engine(std::make_unique<Platform::HeadlessBackend>());
    auto& object = engine.scene().CreateObject("MidiCreator");
    auto* analyzer = object.AddComponent<RhythmAnalyzer>();
    object.AddComponent<OnsetDetector>();
    object.AddComponent<BeatTracker>();
    object.AddComponent<Chromagram>();
    auto* creator = object.AddComponent<MidiCreator>();
    engine.Load();
    double cpu = 0.0;
    std::size_t notes = 0;
    for (auto _ : state)
    {
        const double start = ProcessCpuSeconds();
        bool answered = false;
        creator->StartRoutine(MidiCreator::DOCreatNotes(
            [&](std::optional<std::vector<NoteData>> made, FileStatus)
            {
                answered = true;
                notes = made ? made->size() : 0;
            },
            clip));
        while (!answered)
        {
            engine.Step();
            analyzer->WaitForRequest(std::chrono::milliseconds(5000));
        }
        const double used = ProcessCpuSeconds() - start;
        cpu += used;
        state.SetIterationTime(used);
    }
    if (notes == 0)
    {
        state.SkipWithError("the analysis made no notes");
    }
    state.counters["x_real_time"] = 180.0 * static_cast<double>(state.iterations()) / cpu;
}
BENCHMARK(BM_AnalysisThreeMinutesStereo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RealFFT2048(benchmark::State& state)
{
    std::vector<float> input(2048, 0.0f);
    for (int i = 0; i < 2048; ++i)
    {
        input[static_cast<std::size_t>(i)] = Song(i);
    }
    std::vector<float> data = input;
    LomontFFT fft;
    for (auto _ : state)
    {
        // The unscaled transform grows its input; each call starts afresh.
        std::copy(input.begin(), input.end(), data.begin());
        fft.RealFFT(data, true);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RealFFT2048);

// Frames of the song as the worker makes them: mono samples and magnitudes.
struct Frames
{
    explicit Frames(int count)
    {
        const std::vector<float> window = Util::HannWindow(2048);
        for (int f = 0; f < count; ++f)
        {
            std::vector<float> mono(2048, 0.0f);
            for (int i = 0; i < 2048; ++i)
            {
                mono[static_cast<std::size_t>(i)] = 1.4f * Song(f * 1024 + i);
            }
            std::vector<float> spectrum = mono;
            Util::ApplyWindow(spectrum, window);
            Util::GetSpectrum(spectrum);
            std::vector<float> magnitude(1024, 0.0f);
            Util::GetSpectrumMagnitude(spectrum, magnitude);
            samples.push_back(std::move(mono));
            magnitudes.push_back(std::move(magnitude));
        }
    }
    std::vector<std::vector<float>> samples;
    std::vector<std::vector<float>> magnitudes;
};

// One stage over 1,024 frames per iteration (about 24 s of audio).
template <typename Stage> void StageBench(benchmark::State& state)
{
    static const Frames frames(1024);
    Platform::Engine engine(std::make_unique<Platform::HeadlessBackend>());
    auto* stage = engine.scene().CreateObject("Stage").AddComponent<Stage>();
    engine.Load();
    for (auto _ : state)
    {
        state.PauseTiming();
        stage->Initialize(kRate, 2048, 1024);
        state.ResumeTiming();
        for (int f = 0; f < 1024; ++f)
        {
            stage->Process(frames.samples[static_cast<std::size_t>(f)],
                           frames.magnitudes[static_cast<std::size_t>(f)], f);
        }
        state.PauseTiming();
        stage->Flush();
        state.ResumeTiming();
    }
}

void BM_OnsetStage(benchmark::State& state)
{
    StageBench<OnsetDetector>(state);
}
void BM_BeatStage(benchmark::State& state)
{
    StageBench<BeatTracker>(state);
}
void BM_ChromaStage(benchmark::State& state)
{
    StageBench<Chromagram>(state);
}
BENCHMARK(BM_OnsetStage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BeatStage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChromaStage)->Unit(benchmark::kMillisecond);

} // namespace
