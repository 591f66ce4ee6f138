/*
 * Describes sounds as plain data: small helpers build instruments and note lists, two crowd
 * builders make numbered variants, and SoundEffects appends them all in sequence. No audio is
 * computed here; the tool renders the list front to back with one Renderer, whose noise sequence
 * runs on from sound to sound. Adding, lengthening or moving a noise-based effect therefore
 * changes the samples of the noise-based effects after it.
 */
#include "app/synth/SoundEffects.h"

#include <cstdint>

namespace Synth
{
namespace
{

Instrument Make(Wave wave, Envelope envelope, float gain, float lowpass = 1.0f, float sweep = 0.0f)
{
    Instrument instrument;
    instrument.wave = wave;
    instrument.envelope = envelope;
    instrument.gain = gain;
    instrument.lowpass = lowpass;
    instrument.sweep = sweep;
    return instrument;
}

// Notes one after another, each of the same length.
std::vector<Note> Run(std::initializer_list<float> pitches, float step, float length, float from = 0.0f)
{
    std::vector<Note> notes;
    float start = from;
    for (float pitch : pitches)
    {
        // Starts are spaced by step whatever the length, so a length above the step overlaps
        // notes: with step 0.09 and length 0.18 each note sounds on into the next.
        notes.push_back({start, length, pitch, 1.0f});
        start += step;
    }
    return notes;
}

// A deterministic sequence for the crowd's scattered claps.
class Scatter
{
public:
    explicit Scatter(std::uint32_t seed) : state(seed * 2654435761u + 1u) {}
    float Next()
    {
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result runs from
        // 0 up to but not including 1.
        return static_cast<float>(state >> 8) / 16777216.0f;
    }

private:
    std::uint32_t state;
};

// With zero sustain the tone is silent after 0.032 s however long the note; a 0.015 s note is cut
// during its decay and released from there.
const Envelope Blip{0.002f, 0.03f, 0.0f, 0.02f};
const Envelope Pluck{0.003f, 0.12f, 0.3f, 0.12f};
const Envelope Pad{0.08f, 0.2f, 0.7f, 0.3f};

// The sweep offsets the base: variant 1 goes from 56 by -4 and variant 5 from 60 by -8, so the
// undetuned voice ends at 52 in each. Five voices at gain 0.18 sum to at most 0.9, below the level
// at which Render scales down.
SoundRecipe CrowdOohs(int n)
{
    // A few detuned voices that rise and fall like a crowd's "ooh".
    Instrument voice =
        Make(Wave::Saw, {0.15f, 0.3f, 0.8f, 0.4f}, 0.18f, 0.08f, -3.0f - static_cast<float>(n));
    voice.vibratoRate = 5.0f;
    voice.vibratoDepth = 0.15f;
    const float base = 55.0f + static_cast<float>(n);
    Track track{voice, {}};
    for (float detune : {0.0f, 0.13f, -0.11f, 7.0f, 12.05f})
    {
        track.notes.push_back({0.0f, 0.9f, base + detune, 1.0f});
    }
    return {"sfx_crowd_oohs_0" + std::to_string(n), {track}};
}

SoundRecipe CrowdApplause(int n)
{
    Track claps{Make(Wave::Noise, {0.001f, 0.04f, 0.0f, 0.03f}, 0.35f, 0.5f), {}};
    Scatter scatter(static_cast<std::uint32_t>(n));
    const float length = 1.5f + 0.5f * static_cast<float>(n);
    const int count = 60 + 30 * n;
    for (int i = 0; i < count; ++i)
    {
        // Each clap takes two draws, time first and then velocity, so an extra or swapped draw
        // changes the whole pattern.
        const float at = scatter.Next() * length;
        // Thinner towards the end, as applause dies down.
        const float velocity = 0.4f + 0.6f * scatter.Next() * (1.0f - 0.7f * at / length);
        // Velocity ranges from 0.4 to 1.0 at the start but only to 0.58 at the end. The pitch has
        // no effect on noise.
        claps.notes.push_back({at, 0.02f, 60.0f, velocity});
    }
    return {"sfx_crowd_applause_0" + std::to_string(n), {claps}};
}

} // namespace

std::vector<SoundRecipe> SoundEffects()
{
    std::vector<SoundRecipe> sounds;
    sounds.push_back(
        {"sfx_intro",
         {{Make(Wave::Triangle, Pluck, 0.5f), Run({72, 76, 79, 84}, 0.09f, 0.18f)},
          {Make(Wave::Sine, Pad, 0.25f), {{0.27f, 0.5f, 60.0f, 1.0f}, {0.27f, 0.5f, 67.0f, 1.0f}}}}});
    sounds.push_back({"sfx_click", {{Make(Wave::Square, Blip, 0.3f, 0.5f), {{0.0f, 0.02f, 88.0f, 1.0f}}}}});
    sounds.push_back(
        {"sfx_open", {{Make(Wave::Sine, Pluck, 0.5f, 1.0f, 12.0f), {{0.0f, 0.12f, 67.0f, 1.0f}}}}});
    sounds.push_back(
        {"sfx_chewing",
         {{Make(Wave::Noise, {0.005f, 0.05f, 0.2f, 0.04f}, 0.4f, 0.12f), Run({60, 60, 60}, 0.11f, 0.05f)}}});
    sounds.push_back(
        {"sfx_sad", {{Make(Wave::Triangle, Pad, 0.45f, 1.0f, -2.0f), Run({67, 63}, 0.25f, 0.3f)}}});
    sounds.push_back(
        {"sfx_greeting", {{Make(Wave::Sine, Pluck, 0.5f, 1.0f, 1.0f), Run({72, 79}, 0.12f, 0.14f)}}});
    sounds.push_back(
        {"sfx_bombexplode",
         {{Make(Wave::Noise, {0.002f, 0.4f, 0.2f, 0.6f}, 0.7f, 0.06f), {{0.0f, 0.5f, 40.0f, 1.0f}}},
          {Make(Wave::Sine, {0.002f, 0.3f, 0.3f, 0.4f}, 0.6f, 1.0f, -24.0f), {{0.0f, 0.5f, 48.0f, 1.0f}}}}});
    // The chord enters at 0.28, one step after the last of four notes spaced 0.07 apart; a new
    // step must move it too.
    sounds.push_back(
        {"sfx_unlock",
         {{Make(Wave::Square, Pluck, 0.22f, 0.35f), Run({79, 84, 88, 91}, 0.07f, 0.1f)},
          {Make(Wave::Triangle, Pad, 0.3f), {{0.28f, 0.45f, 91.0f, 1.0f}, {0.28f, 0.45f, 84.0f, 1.0f}}}}});
    for (int n = 1; n <= 5; ++n)
    {
        sounds.push_back(CrowdOohs(n));
    }
    for (int n = 1; n <= 3; ++n)
    {
        sounds.push_back(CrowdApplause(n));
    }
    sounds.push_back({"sfx_timer_0", {{Make(Wave::Sine, Blip, 0.6f), {{0.0f, 0.06f, 81.0f, 1.0f}}}}});
    sounds.push_back({"sfx_timer_1", {{Make(Wave::Sine, Blip, 0.6f), {{0.0f, 0.06f, 88.0f, 1.0f}}}}});
    sounds.push_back(
        {"sfx_score_loop", {{Make(Wave::Triangle, Blip, 0.35f), {{0.0f, 0.015f, 96.0f, 1.0f}}}}});
    sounds.push_back({"sfx_score_stop", {{Make(Wave::Triangle, Pluck, 0.45f), Run({84, 91}, 0.06f, 0.12f)}}});
    sounds.push_back(
        {"sfx_score_count", {{Make(Wave::Square, Blip, 0.2f, 0.4f), {{0.0f, 0.015f, 91.0f, 1.0f}}}}});
    sounds.push_back(
        {"sfx_score_complete", {{Make(Wave::Triangle, Pluck, 0.45f), Run({79, 84, 88}, 0.06f, 0.15f)}}});
    sounds.push_back(
        {"sfx_score_best",
         {{Make(Wave::Square, Pluck, 0.2f, 0.35f), Run({72, 76, 79, 84, 88, 91}, 0.06f, 0.1f)},
          {Make(Wave::Sine, Pad, 0.3f), {{0.36f, 0.6f, 84.0f, 1.0f}, {0.36f, 0.6f, 91.0f, 1.0f}}}}});
    return sounds;
}

} // namespace Synth
