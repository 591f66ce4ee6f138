/*
 * Turns tracks of notes into mono samples and stores them as WAV files. Render adds the notes one
 * by one into a shared buffer, each shaped by its oscillator, low-pass filter and envelope, and
 * then limits the peak of the whole mix. The noise state lives in the Renderer and is not reset
 * between calls, so noise depends on what was rendered before. WriteWav writes a temporary file
 * first and compares it with the target before replacing it.
 */
#include "app/synth/Synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sndfile.h>

namespace Synth
{
namespace
{

// Past the duration, held is the level reached when the note ended, so the release falls from
// there and not from the sustain level. A note cut halfway through its attack fades from 0.5,
// without a jump.
float EnvelopeLevel(const Envelope& envelope, float time, float duration)
{
    // The floor keeps a zero attack from dividing by zero.
    const float attack = std::max(envelope.attack, 1e-4f);
    float held = 0.0f;
    const float at = std::min(time, duration);
    if (at < attack)
    {
        held = at / attack;
    }
    else if (at < attack + envelope.decay)
    {
        held = 1.0f - (1.0f - envelope.sustain) * (at - attack) / std::max(envelope.decay, 1e-4f);
    }
    else
    {
        held = envelope.sustain;
    }
    if (time <= duration)
    {
        return held;
    }
    const float release = std::max(envelope.release, 1e-4f);
    return std::max(0.0f, held * (1.0f - (time - duration) / release));
}

std::vector<char> FileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code code;
    // A missing file would read as empty bytes, so existence is checked separately.
    return std::filesystem::exists(b, code) && FileBytes(a) == FileBytes(b);
}

} // namespace

float Frequency(float pitch)
{
    return 440.0f * std::pow(2.0f, (pitch - 69.0f) / 12.0f);
}

// Xorshift never leaves a state of 0, so seed 0 is replaced and gives the same noise as seed 1.
Renderer::Renderer(int sampleRate, std::uint32_t seed) : rate(sampleRate), noiseState(seed == 0 ? 1 : seed)
{
}

float Renderer::NextNoise()
{
    // Xorshift: the same seed gives the same noise on every machine.
    noiseState ^= noiseState << 13;
    noiseState ^= noiseState >> 17;
    noiseState ^= noiseState << 5;
    return static_cast<float>(noiseState) / 2147483648.0f - 1.0f;
}

void Renderer::RenderNote(const Instrument& instrument, const Note& note, std::vector<float>& out)
{
    const auto first = static_cast<std::size_t>(std::max(0.0f, note.start) * static_cast<float>(rate));
    const float length = note.duration + instrument.envelope.release;
    const auto count = static_cast<std::size_t>(length * static_cast<float>(rate));
    // The buffer grows to the furthest note end, release included, so notes may come in any order.
    if (out.size() < first + count)
    {
        out.resize(first + count, 0.0f);
    }
    double phase = 0.0;
    float filtered = 0.0f;
    const float step = 1.0f / static_cast<float>(rate);
    for (std::size_t i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) * step;
        // The sweep is complete when the duration ends, and the release stays at the final pitch.
        // A zero duration counts as complete and avoids the division.
        const float progress = note.duration > 0.0f ? std::min(t / note.duration, 1.0f) : 1.0f;
        const float vibrato =
            instrument.vibratoDepth * std::sin(2.0f * std::numbers::pi_v<float> * instrument.vibratoRate * t);
        const float frequency = Frequency(note.pitch + instrument.sweep * progress + vibrato);
        // Phase is accumulated in cycles rather than computed from t, so sweep and vibrato bend
        // the pitch without jumps in the wave. Keeping only the fraction holds it in the 0 to 1
        // range the shapes below expect.
        phase += static_cast<double>(frequency) / rate;
        phase -= std::floor(phase);
        const auto p = static_cast<float>(phase);
        float value = 0.0f;
        switch (instrument.wave)
        {
        case Wave::Sine:
            value = std::sin(2.0f * std::numbers::pi_v<float> * p);
            break;
        case Wave::Square:
            value = p < 0.5f ? 1.0f : -1.0f;
            break;
        case Wave::Saw:
            value = 2.0f * p - 1.0f;
            break;
        case Wave::Triangle:
            value = 1.0f - 4.0f * std::abs(p - 0.5f);
            break;
        case Wave::Noise:
            value = NextNoise();
            break;
        }
        // Each sample moves the output by this share of the remaining distance: at 0.5 a step from
        // 0 to 1 gives 0.5, 0.75, 0.875. The cutoff therefore shifts with the sample rate.
        filtered += instrument.lowpass * (value - filtered);
        out[first + i] +=
            filtered * EnvelopeLevel(instrument.envelope, t, note.duration) * instrument.gain * note.velocity;
    }
}

std::vector<float> Renderer::Render(std::span<const Track> tracks)
{
    std::vector<float> out;
    for (const Track& track : tracks)
    {
        for (const Note& note : track.notes)
        {
            RenderNote(track.instrument, note, out);
        }
    }
    float peak = 0.0f;
    for (float value : out)
    {
        peak = std::max(peak, std::abs(value));
    }
    // Quieter mixes keep their level. A peak of 1.9 halves every sample, which preserves the
    // balance between tracks.
    if (peak > 0.95f)
    {
        for (float& value : out)
        {
            value *= 0.95f / peak;
        }
    }
    return out;
}

bool WriteWav(const std::filesystem::path& path, std::span<const float> samples, int sampleRate,
              std::string& error)
{
    std::error_code code;
    std::filesystem::create_directories(path.parent_path(), code);
    // The temporary file sits beside the target, so the rename stays within one folder.
    const std::filesystem::path temporary = path.string() + ".tmp";
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(temporary.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
    {
        error = "cannot write " + temporary.string() + ": " + sf_strerror(nullptr);
        return false;
    }
    // Clip rather than wrap samples past full scale.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const auto written = sf_write_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    // Closing completes the file on disk, which the comparison and the rename below depend on.
    sf_close(file);
    if (written != static_cast<sf_count_t>(samples.size()))
    {
        error = "short write to " + temporary.string();
        std::filesystem::remove(temporary, code);
        return false;
    }
    if (SameBytes(temporary, path))
    {
        std::filesystem::remove(temporary, code);
        return true;
    }
    std::filesystem::rename(temporary, path, code);
    if (code)
    {
        error = "cannot move " + temporary.string() + " into place: " + code.message();
        return false;
    }
    return true;
}

} // namespace Synth
