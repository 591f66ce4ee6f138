#pragma once
// tempotrail analyse AUDIO [-o OUT.mid]: makes notes from an audio file as
// the game does for a player's own song, as fast as the machine allows, and
// writes them as a MIDI file the way an own song is stored.
//
// Without -o the file goes to the persistent data folder as the audio's
// name + ".mid". On a terminal a progress bar runs on standard error; the
// number of notes, the tempo and the time taken are printed at the end.
// Exit codes: 0 notes written, 1 the audio or the analysis failed, 2 usage.

// args are the words after "analyse".
int RunAnalyse(int argc, char** args);
