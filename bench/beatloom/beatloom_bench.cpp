// The audio analysis: the whole worker on three minutes of stereo 44.1 kHz
// audio, and each stage on its own. The worker's rate is reported as seconds
// of audio per second of CPU ("realtime"); the goal is 500 or more on one core.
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
#include <thread>
#include <vector>

namespace
{

using namespace BeatLoom;

constexpr int kRate = 44100;

// A song-like signal: a chord, a bass line and a click every half second.
float Song(int i)
{
    const float t = static_cast<float>(i) / static_cast<float>(kRate);
    const float tau = 2.0f * std::numbers::pi_v<float>;
    const float beat = std::fmod(t, 0.5f);
    const float click = beat < 0.01f ? std::exp(-beat * 400.0f) * std::sin(tau * 3000.0f * t) : 0.0f;
    const float bass = 0.3f * std::sin(tau * (t < 90.0f ? 55.0f : 73.4f) * t);
    const float chord =
        0.1f * (std::sin(tau * 440.0f * t) + std::sin(tau * 554.4f * t) + std::sin(tau * 659.3f * t));
    return 0.5f * click + bass + chord;
}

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

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The whole analysis as the game runs it, with the main thread answering
// each block as soon as it is asked for. Timed by the worker's own CPU time.
class MeasuredAnalyzer : public OnsetDetector
{
public:
    void Process(std::span<const float> samples, std::span<const float> magnitude, int index) override
    {
        if (index == 0)
        {
            startCpu = ThreadCpuSeconds();
        }
        OnsetDetector::Process(samples, magnitude, index);
        endCpu = ThreadCpuSeconds();
    }
    double startCpu = 0.0;
    double endCpu = 0.0;
};

void BM_WorkerThreeMinutesStereo(benchmark::State& state)
{
    const auto clip = SongClip(180.0f);
    Platform::Engine engine(std::make_unique<Platform::HeadlessBackend>());
    auto& object = engine.scene().CreateObject("Analyzer");
    auto* analyzer = object.AddComponent<RhythmAnalyzer>();
    // The timing analysis goes first, so its first frame starts the clock
    // before any other analysis runs.
    auto* timer = object.AddComponent<MeasuredAnalyzer>();
    object.AddComponent<BeatTracker>();
    object.AddComponent<Chromagram>();
    engine.Load();
    double cpu = 0.0;
    for (auto _ : state)
    {
        analyzer->Analyze(clip);
        while (!analyzer->isDone())
        {
            if (analyzer->waitingForData())
            {
                engine.Step();
            }
            else
            {
                std::this_thread::yield();
            }
        }
        engine.Step();
        cpu += timer->endCpu - timer->startCpu;
        state.SetIterationTime(timer->endCpu - timer->startCpu);
    }
    const double audio = 180.0 * static_cast<double>(state.iterations());
    state.counters["realtime"] = audio / cpu;
}
BENCHMARK(BM_WorkerThreeMinutesStereo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RealFFT2048(benchmark::State& state)
{
    std::vector<float> data(2048, 0.0f);
    for (int i = 0; i < 2048; ++i)
    {
        data[static_cast<std::size_t>(i)] = Song(i);
    }
    LomontFFT fft;
    for (auto _ : state)
    {
        fft.RealFFT(data, true);
        benchmark::DoNotOptimize(data.data());
        fft.RealFFT(data, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(2 * state.iterations());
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
    state.SetItemsProcessed(1024 * state.iterations());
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
