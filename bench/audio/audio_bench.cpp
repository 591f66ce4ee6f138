// The mixer and the spectrum, as the audio thread and the beat pulse use
// them.
//
// MixVoices: 32 looping voices (half at 48 kHz stereo and pitch 1, half at
// 44.1 kHz mono, a quarter of all pitched by 1.5) mixed into 512-frame blocks
// of 48 kHz stereo on one thread. x_real_time is the seconds of mixed output
// (all voices together) per second of that thread's CPU time. Goal: 500 or
// more.
// SpectrumOf2048Bins: one 2048-bin Blackman spectrum per iteration (time per
// call only).
#include "platform/audio/Mixer.h"
#include "platform/audio/Spectrum.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <ctime>
#include <numbers>
#include <vector>

using namespace Platform;

namespace
{

std::vector<float> Tone(int frames, int channels, double cyclesPerFrame)
{
    std::vector<float> data(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
    {
        for (int c = 0; c < channels; ++c)
        {
            data[static_cast<std::size_t>(i * channels + c)] =
                0.2f * static_cast<float>(std::sin(2.0 * std::numbers::pi * cyclesPerFrame * i));
        }
    }
    return data;
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void MixVoices(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    const int blockFrames = 512;
    Mixer mixer(48000, 2);
    // Half the voices need resampling (44.1 kHz), some are pitched.
    const std::vector<float> native = Tone(48000 * 4, 2, 440.0 / 48000.0);
    const std::vector<float> other = Tone(44100 * 4, 1, 330.0 / 44100.0);
    for (int v = 0; v < voices; ++v)
    {
        const bool resampled = v % 2 == 1;
        VoiceCommand start;
        start.kind = VoiceCommand::Kind::Start;
        start.voice = v;
        start.serial = static_cast<std::uint64_t>(v + 1);
        start.samples = resampled ? other.data() : native.data();
        start.frames = resampled ? 44100 * 4 : 48000 * 4;
        start.channels = resampled ? 1 : 2;
        start.rate = resampled ? 44100 : 48000;
        start.pitch = v % 4 == 3 ? 1.5f : 1.0f;
        start.volume = 0.1f;
        start.loop = true;
        mixer.Push(start);
    }
    std::vector<float> out(static_cast<std::size_t>(blockFrames * 2));
    const double cpuStart = ThreadCpuSeconds();
    for (auto _ : state)
    {
        mixer.Mix(out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    const double cpu = ThreadCpuSeconds() - cpuStart;
    const double audio = static_cast<double>(state.iterations()) * blockFrames / 48000.0;
    state.counters["x_real_time"] = audio / cpu;
}
BENCHMARK(MixVoices)->Arg(32);

void SpectrumOf2048Bins(benchmark::State& state)
{
    const std::vector<float> samples = Tone(4096, 1, 30.0 / 4096.0);
    std::vector<float> bins(2048);
    for (auto _ : state)
    {
        Spectrum::Magnitudes(samples, bins, FFTWindow::Blackman);
        benchmark::DoNotOptimize(bins.data());
    }
}
BENCHMARK(SpectrumOf2048Bins);

} // namespace
