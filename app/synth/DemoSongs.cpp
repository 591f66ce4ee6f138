#include "app/synth/DemoSongs.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace Synth
{
namespace
{

constexpr int StepsPerBar = 16;
// A silence after the last bar so the last notes ring out.
constexpr float Tail = 1.0f;

// Semitones of the seven degrees above the tonic.
using Scale = std::array<int, 7>;
constexpr Scale Major = {0, 2, 4, 5, 7, 9, 11};
constexpr Scale Minor = {0, 2, 3, 5, 7, 8, 10};

// One bar: the scale degree its chord stands on (1 the tonic) and the lead's
// notes in the notation of ParseBar.
struct Bar
{
    int chord = 1;
    std::string_view lead;
};

// One song's recipe: a tempo, a key, and the bars in playing order.
struct Plan
{
    const char* id = "";
    float bpm = 120.0f;
    NoteSource source = NoteSource::Midi;
    // The tonic's MIDI key; the bass plays an octave below it, the lead an
    // octave above.
    int tonic = 60;
    Scale scale = Major;
    std::vector<Bar> bars;
};

// A lead note inside its bar, in sixteenths; degree 0 is a rest.
struct BarNote
{
    int degree = 0;
    bool octaveDown = false;
    int start = 0;
    int length = 0;
};

// The lead notation: blank-separated notes, each a pitch and a length. The
// pitch is a scale degree from 1 to 9 (8 is the octave), a "-" before it an
// octave lower, or "r" for a rest; the length is s (sixteenth), e (eighth),
// q (quarter), h (half) or w (whole), a "." after it for dotted. A bar fills
// its 16 sixteenths exactly; a recipe that does not is a composing error.
std::vector<BarNote> ParseBar(std::string_view text)
{
    std::vector<BarNote> notes;
    int at = 0;
    std::size_t i = 0;
    const auto fail = [text](const char* why)
    {
        throw std::invalid_argument("demo song bar \"" + std::string(text) + "\": " + why);
    };
    while (i < text.size())
    {
        if (text[i] == ' ')
        {
            ++i;
            continue;
        }
        BarNote note;
        note.octaveDown = text[i] == '-';
        i += note.octaveDown ? 1 : 0;
        if (i >= text.size())
        {
            fail("a pitch is missing");
        }
        if (text[i] == 'r')
        {
            note.degree = 0;
        }
        else if (text[i] >= '1' && text[i] <= '9')
        {
            note.degree = text[i] - '0';
        }
        else
        {
            fail("unknown pitch");
        }
        ++i;
        int length = 0;
        switch (i < text.size() ? text[i] : '\0')
        {
        case 's':
            length = 1;
            break;
        case 'e':
            length = 2;
            break;
        case 'q':
            length = 4;
            break;
        case 'h':
            length = 8;
            break;
        case 'w':
            length = 16;
            break;
        default:
            fail("unknown length");
        }
        ++i;
        if (i < text.size() && text[i] == '.')
        {
            length += length / 2;
            ++i;
        }
        note.start = at;
        note.length = length;
        at += length;
        if (note.degree != 0)
        {
            notes.push_back(note);
        }
    }
    if (at != StepsPerBar)
    {
        fail("the bar does not fill 16 sixteenths");
    }
    return notes;
}

// Semitones of a degree (1 and up, past 7 into the next octave).
int DegreeOffset(const Scale& scale, int degree)
{
    const int index = degree - 1;
    return scale[static_cast<std::size_t>(index % 7)] + 12 * (index / 7);
}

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
    for (std::size_t b = 0; b < plan.bars.size(); ++b)
    {
        const Bar& current = plan.bars[b];
        const float barStart = static_cast<float>(b) * bar;
        const int root = plan.tonic + DegreeOffset(plan.scale, current.chord);
        const int fifth = plan.tonic + DegreeOffset(plan.scale, current.chord + 4);
        for (int beat = 0; beat < 4; ++beat)
        {
            const float at = barStart + static_cast<float>(beat * 4) * step;
            (beat % 2 == 0 ? kick : snare).notes.push_back({at, step, beat % 2 == 0 ? 50.0f : 60.0f, 1.0f});
            hat.notes.push_back({at + 2.0f * step, step * 0.5f, 90.0f, 0.8f});
            // Root on the strong beats, the chord's fifth between them.
            bass.notes.push_back(
                {at, step * 3.0f, static_cast<float>((beat % 2 == 0 ? root : fifth) - 12), 1.0f});
        }
        for (const BarNote& note : ParseBar(current.lead))
        {
            const int pitch =
                plan.tonic + 12 + DegreeOffset(plan.scale, note.degree) - (note.octaveDown ? 12 : 0);
            lead.notes.push_back({barStart + static_cast<float>(note.start) * step,
                                  static_cast<float>(note.length) * step * 0.85f, static_cast<float>(pitch),
                                  1.0f});
        }
    }
    song.lead = lead.notes;
    song.tracks = {kick, snare, hat, bass, lead};
    song.length = static_cast<float>(plan.bars.size()) * bar + Tail;
    return song;
}

// The bars of a song from its phrases, in playing order.
std::vector<Bar> Bars(std::initializer_list<std::vector<Bar>> phrases)
{
    std::vector<Bar> bars;
    for (const auto& phrase : phrases)
    {
        bars.insert(bars.end(), phrase.begin(), phrase.end());
    }
    return bars;
}

// The songs' phrases. A road turns where the gaps between notes change, so
// every song mixes runs of short notes, longer held notes and rests: a run
// keeps the lane a longer gap has moved to, a rest moves it far.

// Two bars of drums and bass before the lead comes in.
const std::vector<Bar> Count = {{1, "rw"}, {1, "rw"}};

Plan MorningRun()
{
    const std::vector<Bar> a = {
        {1, "1q 3q 5q 3e 5e"}, {4, "6q 5q 4q rq"}, {5, "5e 4e 3e 2e 1q 2q"}, {1, "3h. rq"}};
    const std::vector<Bar> answer = {
        {1, "1q 3q 5q 3e 5e"}, {4, "6q 8q 6q rq"}, {5, "5e 7e 5e 4e 2q 7q"}, {1, "8h rq 5s 6s 7e"}};
    const std::vector<Bar> bridge = {
        {6, "8q. 7e 6q 5q"}, {4, "4e 5e 6e 5e 4q rq"}, {2, "2q 4q 6q 5e 4e"}, {5, "5h rq 5s 6s 7e"}};
    return {"morning_run",
            96.0f,
            NoteSource::Midi,
            60,
            Major,
            Bars({Count, a, answer, bridge, answer, {{1, "8q 5q 3q 1q"}}})};
}

Plan CityLights()
{
    const std::vector<Bar> a = {
        {1, "1e 3e 5e 3e 5q 6e 5e"}, {6, "3q. 1e rh"}, {4, "4e 6e 8e 6e 5q 4e 3e"}, {5, "2q 5q 7h"}};
    const std::vector<Bar> answer = {
        {1, "1e 3e 5e 3e 5q 6e 5e"}, {6, "8q. 7e 6h"}, {4, "6e 5e 4e 3e 2q 4q"}, {5, "5w"}};
    const std::vector<Bar> b = {
        {6, "rq 3e 3e 3q 1q"}, {7, "2e 2e 2e 4e 5h"}, {3, "rq 5e 5e 5q 3q"}, {5, "4e 3e 2e 3e 5h"}};
    const std::vector<Bar> b2 = {
        {6, "rq 8e 8e 8q 7q"}, {4, "6e 6e 6e 8e 9h"}, {1, "8q 7e 6e 5q 3q"}, {5, "2h 5h"}};
    return {"city_lights",
            120.0f,
            NoteSource::Content,
            57,
            Minor,
            Bars({Count, a, answer, b, b2, a, answer, {{1, "1w"}, {1, "rw"}}})};
}

Plan RiverSteps()
{
    const std::vector<Bar> a = {
        {1, "1q 2e 3e 5q 3q"}, {4, "4q. 3e 2h"}, {5, "5e 4e 3e 2e 1q -7q"}, {1, "1h rh"}};
    const std::vector<Bar> b = {
        {1, "3q 5e 6e 8q 6q"}, {4, "5q. 4e 3h"}, {2, "2e 3e 4e 5e 6q 4q"}, {5, "5h rh"}};
    const std::vector<Bar> c = {{6, "6q 5e 4e 3q 1q"}, {4, "4q 6q 5h"}, {5, "2e 3e 4e 2e 5q rq"},
                                {1, "8h. rq"},         {1, "1w"},       {1, "rw"}};
    return {"river_steps", 84.0f, NoteSource::AudioOnly, 62, Major, Bars({{{1, "rw"}}, a, b, c})};
}

Plan NightDrive()
{
    const std::vector<Bar> drive = {
        {1, "5e 5e 5e 4e 3q 5q"}, {6, "6e 6e 6e 5e 4h"}, {3, "3e 3e 3e 2e 1q 3q"}, {7, "2e 1e -7e 1e 2h"}};
    const std::vector<Bar> breaks = {
        {1, "1q re 1e 5q rq"}, {6, "6q re 6e 8q rq"}, {3, "5q re 5e 7q 5q"}, {7, "4h. rq"}};
    const std::vector<Bar> runs = {
        {1, "1e 2e 3e 4e 5e 4e 3e 2e"}, {6, "1q 6q 5h"}, {3, "3e 4e 5e 6e 7e 6e 5e 4e"}, {7, "5q 7q 8h"}};
    return {"night_drive",
            140.0f,
            NoteSource::Midi,
            64,
            Minor,
            Bars({Count, drive, breaks, drive, runs, breaks, runs, drive, runs, breaks, drive, {{1, "1w"}}})};
}

} // namespace

std::vector<DemoSong> DemoSongs()
{
    // Tempi from 84 to 140 beats per minute; lengths from 44 s to 75 s.
    std::vector<DemoSong> songs;
    for (const Plan& plan : {MorningRun(), CityLights(), RiverSteps(), NightDrive()})
    {
        songs.push_back(Compose(plan));
    }
    return songs;
}

} // namespace Synth
