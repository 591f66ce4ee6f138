#pragma once
// A small synthesiser for the game's own sounds: notes played by simple
// instruments (an oscillator, an envelope, a pitch sweep, vibrato and a
// low-pass filter), summed into mono float samples, and written as WAV.
//
// The sound effects are short note lists (SoundEffects.h); a song is the
// same thing at length, one Track per instrument. Rendering is
// deterministic: the noise comes from a seeded generator, so one recipe
// always gives the same file.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace Synth
{

enum class Wave
{
    Sine,
    Square,
    Saw,
    Triangle,
    Noise,
};

// Attack, decay and release in seconds; sustain as a level of 0..1. The
// release starts when the note's duration is over.
struct Envelope
{
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.05f;
};

struct Instrument
{
    Wave wave = Wave::Sine;
    Envelope envelope;
    // Semitones the pitch moves over the note's duration.
    float sweep = 0.0f;
    // Vibrato rate in Hz and depth in semitones.
    float vibratoRate = 0.0f;
    float vibratoDepth = 0.0f;
    // One-pole low-pass coefficient: 1 lets everything through.
    float lowpass = 1.0f;
    float gain = 0.5f;
};

struct Note
{
    // Seconds from the start of the sound.
    float start = 0.0f;
    float duration = 0.1f;
    // MIDI note number (69 is 440 Hz); fractions detune.
    float pitch = 69.0f;
    float velocity = 1.0f;
};

struct Track
{
    Instrument instrument;
    std::vector<Note> notes;
};

// The frequency of a MIDI note number.
float Frequency(float pitch);

class Renderer
{
public:
    explicit Renderer(int sampleRate = 44100, std::uint32_t seed = 1);

    int sampleRate() const { return rate; }

    // Every track summed into mono samples, long enough for the last
    // release; the result is scaled down when it would pass 0.95 full scale.
    std::vector<float> Render(std::span<const Track> tracks);

private:
    void RenderNote(const Instrument& instrument, const Note& note, std::vector<float>& out);
    float NextNoise();

    int rate = 44100;
    std::uint32_t noiseState = 1;
};

// Writes mono samples as 16-bit PCM WAV (libsndfile); the file is replaced only when its
// bytes change, through a temporary file, so rebuilds leave it alone.
// Returns false with an error text on failure.
bool WriteWav(const std::filesystem::path& path, std::span<const float> samples, int sampleRate,
              std::string& error);

} // namespace Synth
