#include "app/synth/DemoSongs.h"

#include <array>
#include <cmath>

namespace Synth
{
namespace
{

constexpr int StepsPerBar = 16;
// A silence after the last bar so the last notes ring out.
constexpr float Tail = 1.0f;

// One song's plan: the tempo, how many bars, the bars of drums only before
// the lead enters, the root notes of its chords (one per bar, cycled), and
// the steps of a bar on which the lead plays (two patterns, alternating).
struct Plan
{
    const char* id = "";
    float bpm = 120.0f;
    NoteSource source = NoteSource::Midi;
    int bars = 16;
    int introBars = 2;
    std::array<int, 4> roots{};
    std::vector<int> patternA;
    std::vector<int> patternB;
};

Instrument Kick()
{
    return {Wave::Sine, {0.001f, 0.12f, 0.0f, 0.05f}, -24.0f, 0.0f, 0.0f, 1.0f, 0.9f};
}
Instrument Snare()
{
    return {Wave::Noise, {0.001f, 0.08f, 0.1f, 0.08f}, 0.0f, 0.0f, 0.0f, 0.6f, 0.35f};
}
Instrument Hat()
{
    return {Wave::Noise, {0.001f, 0.02f, 0.0f, 0.02f}, 0.0f, 0.0f, 0.0f, 1.0f, 0.12f};
}
Instrument Bass()
{
    return {Wave::Triangle, {0.005f, 0.1f, 0.6f, 0.08f}, 0.0f, 0.0f, 0.0f, 0.5f, 0.45f};
}
Instrument Lead()
{
    return {Wave::Square, {0.002f, 0.06f, 0.5f, 0.06f}, 0.0f, 5.0f, 0.1f, 0.35f, 0.3f};
}

// The chord tones above a root: major triad and octave.
constexpr std::array<int, 4> ChordTones = {0, 4, 7, 12};

DemoSong Compose(const Plan& plan)
{
    DemoSong song;
    song.id = plan.id;
    song.bpm = plan.bpm;
    song.source = plan.source;
    const float step = 60.0f / plan.bpm / 4.0f;
    const float bar = step * StepsPerBar;

    Track kick{Kick(), {}};
    Track snare{Snare(), {}};
    Track hat{Hat(), {}};
    Track bass{Bass(), {}};
    Track lead{Lead(), {}};
    for (int b = 0; b < plan.bars; ++b)
    {
        const float barStart = static_cast<float>(b) * bar;
        const int root = plan.roots[static_cast<std::size_t>(b) % plan.roots.size()];
        for (int beat = 0; beat < 4; ++beat)
        {
            const float at = barStart + static_cast<float>(beat * 4) * step;
            (beat % 2 == 0 ? kick : snare).notes.push_back({at, step, beat % 2 == 0 ? 50.0f : 60.0f, 1.0f});
            hat.notes.push_back({at + 2.0f * step, step * 0.5f, 90.0f, 0.8f});
            bass.notes.push_back({at, step * 3.0f, static_cast<float>(root - 12), 1.0f});
        }
        if (b < plan.introBars)
        {
            continue;
        }
        const auto& pattern = (b % 2 == 0) ? plan.patternA : plan.patternB;
        for (std::size_t i = 0; i < pattern.size(); ++i)
        {
            // The line walks the chord tones, a step per note, turning at
            // each bar so neighbouring bars differ.
            const std::size_t tone = (i + static_cast<std::size_t>(b)) % ChordTones.size();
            const int next = (i + 1 < pattern.size()) ? pattern[i + 1] : StepsPerBar;
            const float held = static_cast<float>(next - pattern[i]) * step * 0.8f;
            lead.notes.push_back({barStart + static_cast<float>(pattern[i]) * step, held,
                                  static_cast<float>(root + 12 + ChordTones[tone]), 1.0f});
        }
    }
    song.lead = lead.notes;
    song.tracks = {kick, snare, hat, bass, lead};
    song.length = static_cast<float>(plan.bars) * bar + Tail;
    return song;
}

} // namespace

std::vector<DemoSong> DemoSongs()
{
    // Tempi from 84 to 140 beats per minute, from quarter notes to steady
    // eighths; lengths from 45 s to 75 s.
    const std::vector<Plan> plans = {
        {"morning_run", 96.0f, NoteSource::Midi, 19, 2, {60, 65, 67, 60}, {0, 4, 8, 12}, {0, 4, 8, 10, 12}},
        {"city_lights",
         120.0f,
         NoteSource::Content,
         29,
         2,
         {57, 62, 64, 57},
         {0, 2, 4, 6, 8, 10, 12, 14},
         {0, 4, 6, 8, 12, 14}},
        {"river_steps", 84.0f, NoteSource::AudioOnly, 15, 1, {62, 67, 69, 62}, {0, 4, 8, 12}, {0, 8, 12}},
        {"night_drive",
         140.0f,
         NoteSource::Midi,
         43,
         2,
         {64, 60, 67, 62},
         {0, 2, 4, 6, 8, 10, 12, 14},
         {0, 2, 4, 6, 8, 10, 12, 13, 14}},
    };
    std::vector<DemoSong> songs;
    songs.reserve(plans.size());
    for (const Plan& plan : plans)
    {
        songs.push_back(Compose(plan));
    }
    return songs;
}

} // namespace Synth
