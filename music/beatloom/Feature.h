#pragma once
// The features the analyses find: plain records, made on the analyzer's
// worker thread and moved into tracks on the main thread.
namespace BeatLoom
{

// Pitch classes from A, then the keys that note creation gives beats and onsets.
enum class Note
{
    A = 0,
    ASharp = 1,
    B = 2,
    C = 3,
    CSHARP = 4,
    D = 5,
    DSHARP = 6,
    E = 7,
    F = 8,
    FSHARP = 9,
    G = 10,
    GSHARP = 11,
    BEAT = 12,
    ONSET = 13,
};

struct Feature
{
    // Seconds from the start of the clip.
    float timestamp = 0.0f;
    // Seconds; 0 unless the analysis sets it.
    float length = 0.0f;
};

struct Onset : Feature
{
    float strength = 0.0f;
};

struct Beat : Feature
{
    float bpm = 0.0f;
};

struct Chroma : Feature
{
    Note note = Note::A;
};

struct Value : Feature
{
    float value = 0.0f;
};

} // namespace BeatLoom
