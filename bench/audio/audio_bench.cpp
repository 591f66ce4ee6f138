// The mixer and the spectrum, as the audio thread and the beat pulse use
// them: 32 voices mixed into 48 kHz stereo blocks (reported as voices mixed
// per millisecond of CPU), and one 2048-bin spectrum per call.
#include "platform/audio/Mixer.h"
#include "platform/audio/Spectrum.h"

#include <benchmark/benchmark.h>
#include <cmath>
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
    for (auto _ : state)
    {
        mixer.Mix(out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // One voice-millisecond is 48 frames of one voice. The rate counter
    // divides by CPU seconds, so the sum is taken in thousands: the figure
    // reads as voice-milliseconds mixed per millisecond of CPU.
    const double voiceMilliseconds = static_cast<double>(voices) * blockFrames / 48.0;
    state.counters["voice_ms_per_cpu_ms"] = benchmark::Counter(
        voiceMilliseconds * static_cast<double>(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * voices * blockFrames);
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
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SpectrumOf2048Bins);

} // namespace
