#pragma once
// Road generation: the road of a song, one RoadData per note.
//
// LoadRoads(rm, notes, speed, maxLaneDistance, minLaneDistance) is a routine
// run on the road manager's object. For each note in order it fixes:
// - the song progress (time over the last note's time) and from it the lane
//   spacing (GameLevelManager::GetValueByProcess) and the checkpoint level
//   (above 0.3, 0.6 and at 1; the running level climbs one step at a time);
// - the lane: notes of the X2 group and up step through the lane tables
//   below, chosen by type and running level (X1 notes keep the lane; X4S
//   and every 4th X4-group note after it do not step); a change of
//   deltaTimeScale restarts the table after the current lane;
// - the start point (lane x spacing, time x speed.y, time x speed.z), which
//   is also the previous road's end;
// - the trap points, up to two at maxLaneDistance either side, each only
//   where it keeps clear of every other road within 5 units ahead. While the
//   road climbs (notes in time order at a forward speed) only the roads
//   within that reach are looked at, so the build is linear in the notes.
// After the last note rm.isLoaded is true; an empty note list logs
// "[GetNotes]-> Total: 0" and leaves it false.
//
// The build waits for the end of the frame after every rm.loadBatchSize
// notes that reach the second trap point, and once more before it sets
// isLoaded when any such note came after the last wait, so a long song is
// spread over a few frames and the road is always complete at an
// end-of-frame phase.
#include "gameplay/RoadData.h"
#include "music/NoteData.h"
#include "platform/math/Math.h"
#include "platform/routine/Routine.h"

#include <array>
#include <vector>

class RoadManager;

class RoadExtends
{
public:
    static constexpr std::array<int, 4> laneX21 = {0, -1, 0, 1};
    static constexpr std::array<int, 22> laneX22 = {0, -1, -2, -1, 0, 1, 2, 1, 0,  -1, 0,
                                                    1, 0,  -1, 0,  1, 2, 1, 0, -1, -2, -1};
    static constexpr std::array<int, 4> laneX41 = {0, -1, 1, -1};
    static constexpr std::array<int, 5> laneX42 = {0, -2, 1, -1, 2};
    static constexpr std::array<int, 4> laneX81 = {0, -1, 1, -1};
    static constexpr std::array<int, 4> laneX82 = {0, -2, 2, -2};

    // The draws come from rm.random.
    static Platform::Routine LoadRoads(RoadManager* rm, std::vector<NoteData> notes, Platform::Vector3 speed,
                                       float maxLaneDistance, float minLaneDistance);
};
