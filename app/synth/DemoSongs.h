#pragma once
// The built-in demo songs as synthesiser recipes. Each song is written bar by
// bar: a chord and a lead melody whose phrases mix runs of short notes, held
// notes and rests, so that the road built from it swings across its lanes as
// a charted song's does. Drums and bass make the accompaniment, and the lead
// line's notes are the game's notes (written to the song's note file) as
// well as part of its audio.
#include "app/synth/Synth.h"

#include <string>
#include <vector>

namespace Synth
{

// How a song's notes reach the game.
enum class NoteSource
{
    // A Standard MIDI File, "tracks/<id>.mid".
    Midi,
    // The publisher's encrypted content, "tracks/<id>.bin".
    Content,
    // No note file: the game makes the notes from the audio.
    AudioOnly,
};

struct DemoSong
{
    std::string id;
    float bpm = 120.0f;
    NoteSource source = NoteSource::Midi;
    // The lead line: the notes of the game, in time order.
    std::vector<Note> lead;
    // Every track of the audio, the lead included.
    std::vector<Track> tracks;
    // The length of the audio in seconds: the last bar's end plus a tail.
    float length = 0.0f;
};

// Every demo song, in a fixed order.
std::vector<DemoSong> DemoSongs();

} // namespace Synth
