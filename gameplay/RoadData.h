#pragma once
// One road piece per note of the song.
#include "music/NoteData.h"

class RoadData
{
public:
    // This road's own copy of the song's note.
    NoteData beatData;

    int index() const { return beatData.index; }
    void SetIndex(int value) { beatData.index = value; }
};
