#pragma once
// One road piece per note of the song: the note, where its piece starts,
// its song progress, its checkpoint level and its trap points. Built by
// RoadExtends::LoadRoads and owned by RoadManager::roadDatas; pieces bound
// to a road point share it.
#include "music/NoteData.h"
#include "platform/math/Math.h"

#include <vector>

class RoadData
{
public:
    // This road's own copy of the note (index, time, gap and type; key and
    // duration keep their defaults).
    NoteData beatData;
    // The previous road's beatData; a fresh note (type START) for the first.
    NoteData preData;
    // Where the piece begins: (lane x spacing, time x speed.y, time x speed.z).
    Platform::Vector3 start = Platform::Vector3::Zero();
    // The next road's start; the last road's stays zero.
    Platform::Vector3 end = Platform::Vector3::Zero();
    // Zero, one or two trap points.
    std::vector<Platform::Vector3> traps;
    // 0..3 by song progress.
    int checkpoint = 0;
    // Never written.
    float lane = 0.0f;
    // The note's time over the last note's time.
    float process = 0.0f;

    int index() const { return beatData.index; }
    void SetIndex(int value) { beatData.index = value; }
    float time() const { return beatData.atTime; }
    void SetTime(float value) { beatData.atTime = value; }
    float deltaTime() const { return beatData.deltaTime; }
    void SetDeltaTime(float value) { beatData.deltaTime = value; }
    NoteType noteType() const { return beatData.noteType; }
    void SetNoteType(NoteType value) { beatData.noteType = value; }

    // By note type: START (any negative) 8; the X1 group 1, X2 2, X4 4,
    // X8 8; every higher type 16. Drives the lane step of the generation.
    int deltaTimeScale() const;
    // X1S, X2S, X4S, X8S and X16S only.
    bool isStartOfCombo() const;
    // X1E, X2E, X4E, X8E and X16E only (not X32E or X64E).
    bool isEndOfCombo() const;
};
