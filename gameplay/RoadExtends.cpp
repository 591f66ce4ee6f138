#include "gameplay/RoadExtends.h"

#include "gameplay/GameLevelManager.h"
#include "gameplay/RoadManager.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <span>
#include <string>

namespace
{

int TypeValue(NoteType type)
{
    return static_cast<int>(type);
}

constexpr int X1E = static_cast<int>(NoteType::X1E);
constexpr int X8S = static_cast<int>(NoteType::X8S);

bool InX2Group(int type)
{
    return type >= static_cast<int>(NoteType::X2S) && type <= static_cast<int>(NoteType::X2E);
}

bool InX4Group(int type)
{
    return type >= static_cast<int>(NoteType::X4S) && type <= static_cast<int>(NoteType::X4E);
}

// The shortest text that reads back as the same float.
std::string Text(float value)
{
    char buffer[32] = {};
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// The running values of one build.
struct Builder
{
    float x = 0.0f;
    int laneIndex = 0;
    int checkpoint = 0;
    float trapDirection = 0.0f;
    int countX4 = 0;
    int x4Interval = 4;
};

// Raises the piece's level by its progress; the running level climbs one
// step at a time. The 0.3 and 0.6 thresholds compare in double precision.
void SetCheckpoint(Builder& state, RoadData& current, float process)
{
    if (process >= 1.0f)
    {
        current.checkpoint = 3;
        state.checkpoint = state.checkpoint == 2 ? 3 : state.checkpoint;
    }
    else if (static_cast<double>(process) > 0.6)
    {
        current.checkpoint = 2;
        state.checkpoint = state.checkpoint == 1 ? 2 : state.checkpoint;
    }
    else if (static_cast<double>(process) > 0.3)
    {
        current.checkpoint = 1;
        state.checkpoint = state.checkpoint == 0 ? 1 : state.checkpoint;
    }
}

// Steps x through the table of the note's type, when the type steps at all.
void StepLane(Builder& state, const RoadData& previous, const RoadData& current,
              Platform::RandomSource& random)
{
    const int type = TypeValue(current.noteType());
    const bool x4 = InX4Group(type);
    if (type <= X1E || (x4 && state.countX4 % state.x4Interval == 0))
    {
        return;
    }
    std::span<const int> table;
    if (InX2Group(type))
    {
        table = state.checkpoint > 0 ? std::span<const int>(RoadExtends::laneX22)
                                     : std::span<const int>(RoadExtends::laneX21);
    }
    else if (x4)
    {
        table = state.checkpoint > 0 ? std::span<const int>(RoadExtends::laneX42)
                                     : std::span<const int>(RoadExtends::laneX41);
    }
    else if (state.checkpoint <= 0)
    {
        table = RoadExtends::laneX81;
    }
    else
    {
        if (std::fabs(state.x) == 1.0f)
        {
            state.x = 2.0f * static_cast<float>(random.Range(-1, 2));
        }
        table = RoadExtends::laneX82;
    }
    if (previous.deltaTimeScale() != current.deltaTimeScale())
    {
        const auto found = std::find(table.begin(), table.end(), static_cast<int>(state.x));
        const bool inTable = found != table.end() && static_cast<float>(*found) == state.x;
        state.laneIndex = inTable ? static_cast<int>(found - table.begin()) + 1 : 0;
    }
    state.x = static_cast<float>(table[static_cast<std::size_t>(state.laneIndex) % table.size()]);
    state.laneIndex += 1;
}

// The roads a trap test scans. A point meets only roads within 5 units
// behind it in y; while every road so far starts no lower than the one before
// (notes in time order at a forward speed, the usual song), those are a tail
// of the list, found by bisection. Otherwise every road is scanned.
struct RoadList
{
    const std::vector<std::shared_ptr<RoadData>>& roads;
    bool ascending = true;

    // Call after each road appended to roads.
    void Appended()
    {
        const std::size_t count = roads.size();
        // Written so that a NaN also ends the ascent.
        if (count >= 2 && !(roads[count - 1]->start.y >= roads[count - 2]->start.y))
        {
            ascending = false;
        }
    }
};

// A trap point is invalid where it comes closer than the lane spacing (less
// 0.1) to another road's start in x, within 5 units ahead of it in y. The
// first such road in list order is logged.
bool IsValidTrap(const RoadList& list, const RoadData& current, Platform::Vector3 point, float laneDistance)
{
    auto withinReach = [&point](const std::shared_ptr<RoadData>& road)
    {
        return point.y - road->start.y <= 5.0f;
    };
    auto first = list.roads.begin();
    if (list.ascending)
    {
        // Float subtraction keeps the order, so the roads out of reach come first.
        first =
            std::partition_point(list.roads.begin(), list.roads.end(),
                                 [&](const std::shared_ptr<RoadData>& road) { return !withinReach(road); });
    }
    for (auto at = first; at != list.roads.end(); ++at)
    {
        const RoadData& road = **at;
        if (road.index() == current.index())
        {
            continue;
        }
        if (std::fabs(point.x - road.start.x) - laneDistance < -0.1f && withinReach(*at))
        {
            Platform::Log::Info("distance X: " + Text(point.x - road.start.x) +
                                "  ld: " + Text(laneDistance));
            Platform::Log::Info("trap invalid: " + std::to_string(current.index()) + "   " +
                                NoteTypeName(current.noteType()) + "   " + std::to_string(road.index()) +
                                "  " + NoteTypeName(road.noteType()));
            return false;
        }
    }
    return true;
}

// Places the traps of current; true when the note reached the second trap
// point (the step after which the build may wait).
bool PlaceTraps(Builder& state, const RoadList& roads, RoadData& current, float laneDistance,
                float maxLaneDistance, float process, int countX1ComboAfterProcess)
{
    if (state.x == 0.0f && state.checkpoint == 0)
    {
        return false;
    }
    const int type = TypeValue(current.noteType());
    const bool lateLongNote = process >= 0.6f && countX1ComboAfterProcess <= 1 &&
                              (type >= X8S || (InX4Group(type) && state.countX4 % state.x4Interval == 0));
    const Platform::Vector3 start = current.start;
    if (type <= X1E || lateLongNote)
    {
        const Platform::Vector3 first{start.x - maxLaneDistance * state.trapDirection, start.y, start.z};
        if (IsValidTrap(roads, current, first, laneDistance))
        {
            current.traps.push_back(first);
            if (state.checkpoint <= 1)
            {
                return false;
            }
        }
    }
    const Platform::Vector3 second{start.x + maxLaneDistance * state.trapDirection, start.y, start.z};
    if (IsValidTrap(roads, current, second, laneDistance))
    {
        current.traps.push_back(second);
    }
    return true;
}

} // namespace

Platform::Routine RoadExtends::LoadRoads(RoadManager* rm, std::vector<NoteData> notes,
                                         Platform::Vector3 speed, float maxLaneDistance,
                                         float minLaneDistance)
{
    if (notes.empty())
    {
        Platform::Log::Error("[GetNotes]-> Total: " + std::to_string(notes.size()));
        co_return;
    }
    Builder state;
    const float totalTime = notes.back().atTime;
    const auto countX1ComboAfterProcess = static_cast<int>(
        std::count_if(notes.begin(), notes.end(),
                      [totalTime](const NoteData& note)
                      { return note.noteType == NoteType::X1E && note.atTime >= 0.6f * totalTime; }));
    Platform::Log::Info("countX1ComboAfterProcess: " + std::to_string(countX1ComboAfterProcess));
    rm->roadDatas.clear();

    Platform::RandomSource& random = rm->random != nullptr ? *rm->random : Platform::RandomSource::Shared();
    const int batch = std::max(1, rm->loadBatchSize);
    int sinceWait = 0;
    RoadList built{rm->roadDatas};
    auto previous = std::make_shared<RoadData>();
    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        const NoteData& note = notes[i];
        auto current = std::make_shared<RoadData>();
        current->SetIndex(static_cast<int>(i));
        current->SetTime(note.atTime);
        current->SetDeltaTime(note.deltaTime);
        current->SetNoteType(note.noteType);
        current->preData = previous->beatData;

        // A song whose last note is at 0 s would divide by zero: every note
        // then sits at the end of the song.
        const float process = totalTime > 0.0f ? note.atTime / totalTime : 1.0f;
        current->process = process;
        const float laneDistance =
            GameLevelManager::GetValueByProcess(process, minLaneDistance, maxLaneDistance);
        SetCheckpoint(state, *current, process);
        state.countX4 = note.noteType == NoteType::X4S ? 0 : state.countX4 + 1;
        StepLane(state, *previous, *current, random);

        const Platform::Vector3 point{state.x * laneDistance, note.atTime * speed.y, note.atTime * speed.z};
        previous->end = point;
        current->start = point;
        rm->roadDatas.push_back(current);
        built.Appended();

        const int type = TypeValue(note.noteType);
        if (note.noteType == NoteType::X1 || note.noteType == NoteType::X1E)
        {
            state.trapDirection = -state.trapDirection;
        }
        else
        {
            state.trapDirection = current->start.x - previous->start.x >= 0.0f ? 1.0f : -1.0f;
        }
        // A run of single-beat notes removes the traps of the long note before it.
        if (type <= X1E && TypeValue(previous->noteType()) > X1E)
        {
            previous->traps.clear();
        }
        const bool reachedSecondTrap = PlaceTraps(state, built, *current, laneDistance, maxLaneDistance,
                                                  process, countX1ComboAfterProcess);
        previous = current;
        if (reachedSecondTrap && ++sinceWait >= batch)
        {
            sinceWait = 0;
            co_await Platform::EndOfFrame();
        }
    }
    if (sinceWait > 0)
    {
        co_await Platform::EndOfFrame();
    }
    rm->isLoaded = true;
}
