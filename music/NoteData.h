#pragma once
// The game note: one record per note of a song, with its time, its gap to the
// previous note and its combo class; and the combos that runs of one class form.
#include <cstdint>
#include <string>
#include <vector>

// The combo class of a note. For the values 0 to 20 the class is the value
// divided by 3 (X1 = 1 unit, X2, X4, X8, X16, X32, X64) and the value modulo 3
// the place in a run: 0 start ("S"), 1 middle, 2 end ("E"). START marks the
// first note of a song. The type rule produces only START and X1S to X16E.
enum class NoteType : std::int32_t
{
    START = -1,
    X1S = 0,
    X1 = 1,
    X1E = 2,
    X2S = 3,
    X2 = 4,
    X2E = 5,
    X4S = 6,
    X4 = 7,
    X4E = 8,
    X8S = 9,
    X8 = 10,
    X8E = 11,
    X16S = 12,
    X16 = 13,
    X16E = 14,
    X32S = 15,
    X32 = 16,
    X32E = 17,
    X64S = 18,
    X64 = 19,
    X64E = 20,
    XMAX = 98,
    END = 99,
};

// "X2S" for X2S; the number for a value that has no name.
std::string NoteTypeName(NoteType type);

struct NoteData
{
    // Position of the note in its song's list, from 0.
    int index = 0;
    // Seconds from the start of the song.
    float atTime = 0.0f;
    // 0 for notes read from note files; the analysis key for notes made from audio.
    int noteKey = 0;
    NoteType noteType = NoteType::START;
    // Seconds since the previous note as the producer sets it; the type rule reads it unchanged.
    float deltaTime = 0.0f;
    // Seconds the note lasts.
    float duration = 1.0f;
};

// A run of notes being collected.
struct NoteComboDataTemp
{
    explicit NoteComboDataTemp(NoteType nt) : noteType(nt) {}

    // The run's start type.
    NoteType noteType = NoteType::START;
    std::vector<int> noteIndexes;
};

// The runs of one class.
struct NoteComboData
{
    explicit NoteComboData(NoteType nt) : noteType(nt) {}

    // The class's name without "S": "X2".
    std::string name;
    // The middle type of the class.
    NoteType noteType = NoteType::START;
    // One list of note indexes per run.
    std::vector<std::vector<int>> combos;
    // Each run's indexes joined with "-": "1-2".
    std::vector<std::string> comboDataStrings;
};
