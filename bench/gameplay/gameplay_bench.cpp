// The growth of road building and of the physics step.
//
// BM_RoadBuild/N: building the whole road of an N-note song (one RoadData per
// note, its lane, level and trap points) at the slowest run speed of the
// scene, in one go. Goal: linear in the notes: the time per note
// (items_per_second) stays level from 600 to 3000 notes.
//
// BM_PhysicsStep/N: one physics step with a character and N road pieces
// along its way. Goal: n log n or better; 1000 pieces well under a
// millisecond.
//
// BM_PhysicsStepPooled/N: the same step with 30 pieces live and N more
// deactivated in a pool, as the object pool keeps them. Goal: as fast as with
// none pooled.
#include "gameplay/GameCoreManager.h"
#include "gameplay/GameLevelManager.h"
#include "gameplay/GameplayScene.h"
#include "gameplay/RoadManager.h"
#include "music/OnlineDataSample.h"
#include "platform/core/Log.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace
{

// The road builder's trap logs would flood the output.
struct QuietLog
{
    QuietLog() : previous(Platform::Log::SetSink([](Platform::LogLevel, const std::string&) {})) {}
    ~QuietLog() { Platform::Log::SetSink(previous); }
    Platform::Log::Sink previous;
};

std::vector<NoteData> Song(int count)
{
    const NoteType pattern[] = {NoteType::X2S, NoteType::X2,  NoteType::X2E, NoteType::X1S, NoteType::X1,
                                NoteType::X1E, NoteType::X4S, NoteType::X4,  NoteType::X4E, NoteType::X8S};
    std::vector<NoteData> notes;
    for (int i = 0; i < count; ++i)
    {
        NoteData note;
        note.index = i;
        note.atTime = 0.2f * static_cast<float>(i + 1);
        note.noteType = pattern[i % 10];
        notes.push_back(note);
    }
    return notes;
}

// A whole road in one go: the cost the batches of loadBatchSize split.
void BM_RoadBuild(benchmark::State& state)
{
    QuietLog quiet;
    // At the slowest speed the most pieces lie within a trap point's reach.
    GameCoreManager::Speed = GameplaySceneValues{}.minSpeed;
    Platform::Engine engine(std::make_unique<Platform::HeadlessBackend>(1));
    auto& managers = engine.scene().CreateObject("Managers");
    managers.AddComponent<GameLevelManager>();
    auto* road = managers.AddComponent<RoadManager>();
    road->loadBatchSize = 1 << 30;
    engine.Load();
    OnlineDataSample::notes = Song(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        road->DoInit();
        engine.Step();
        benchmark::DoNotOptimize(road->roadDatas.data());
    }
    OnlineDataSample::notes.clear();
    GameCoreManager::Speed = Platform::Vector3::Zero();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// 1500 notes at 5 a second: a five-minute song.
BENCHMARK(BM_RoadBuild)->Arg(600)->Arg(1500)->Arg(3000)->Unit(benchmark::kMillisecond);

// A character and `live` pieces one unit apart along its way, and `pooled`
// pieces that were live once and wait deactivated, as the object pool keeps
// them. Each step moves the character a tenth of a unit, round the road.
void StepAlongTheRoad(benchmark::State& state, int live, int pooled)
{
    Platform::Engine engine(std::make_unique<Platform::HeadlessBackend>(1));
    auto& character = engine.scene().CreateObject("Character");
    character.AddComponent<Platform::CircleCollider2D>();
    character.AddComponent<Platform::Rigidbody2D>();
    std::vector<Platform::GameObject*> pool;
    for (int i = 0; i < live + pooled; ++i)
    {
        auto& piece = engine.scene().CreateObject("Piece");
        piece.transform().SetPosition({0.0f, static_cast<float>(i % live), 0.0f});
        piece.AddComponent<Platform::BoxCollider2D>();
        if (i >= live)
        {
            pool.push_back(&piece);
        }
    }
    engine.Load();
    for (Platform::GameObject* piece : pool)
    {
        piece->SetActive(false);
    }
    float y = 0.0f;
    for (auto _ : state)
    {
        y = y + 0.1f > static_cast<float>(live) ? 0.0f : y + 0.1f;
        character.transform().SetPosition({0.0f, y, 0.0f});
        Platform::Physics::Step(engine.scene());
    }
    state.counters["colliders"] = live + pooled + 1;
}

void BM_PhysicsStep(benchmark::State& state)
{
    StepAlongTheRoad(state, static_cast<int>(state.range(0)), 0);
}
BENCHMARK(BM_PhysicsStep)->Arg(30)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepPooled(benchmark::State& state)
{
    StepAlongTheRoad(state, 30, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_PhysicsStepPooled)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

} // namespace
