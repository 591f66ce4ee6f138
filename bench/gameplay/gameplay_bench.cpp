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
//
// BM_FrameWithPooledObjects and BM_FrameWithInactiveRoots: an engine frame
// beside many pooled or inactive objects. Goal: the same cost at every size,
// as the frame passes run over what is alive.
#include "gameplay/GameCoreManager.h"
#include "gameplay/GameLevelManager.h"
#include "gameplay/GameplayScene.h"
#include "gameplay/ObjectPool.h"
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

// A behaviour with both frame hooks, as a road piece or a list card has.
class Ticker : public Platform::Component
{
public:
    int ticks = 0;

protected:
    void OnFrame() override { ++ticks; }
    void OnLateFrame() override { benchmark::DoNotOptimize(ticks); }
};

// A component that only holds data, as most of a piece's parts do.
class Holder : public Platform::Component
{
public:
    float value = 0.0f;
};

// One frame of 100 live copies of a piece (a ticker and a holder each, and a
// box collider when range(1) is 1) while the pool holds range(0) idle,
// inactive copies that were in use before. The goal: the same cost at 0,
// 1,000 and 10,000 pooled copies; a frame costs what is alive, not what
// exists. Without colliders this is the engine's hook passes alone; with them
// the physics step's share too.
void BM_FrameWithPooledObjects(benchmark::State& state)
{
    Platform::Engine engine(std::make_unique<Platform::HeadlessBackend>(1));
    auto& scene = engine.scene();
    scene.CreateObject("ObjectPool").AddComponent<ObjectPool>();
    auto& piece = scene.CreateTemplate("Piece");
    piece.AddComponent<Ticker>();
    piece.AddComponent<Holder>();
    if (state.range(1) == 1)
    {
        piece.AddComponent<Platform::BoxCollider2D>();
    }
    engine.Load();
    ObjectPool::CreatePool(&piece, 0);
    auto& road = scene.CreateObject("Road");
    // Every copy has been in use once, as on a road that has run for a
    // while: the idle ones went back to the pool after their frames.
    const int pooled = static_cast<int>(state.range(0));
    std::vector<Platform::GameObject*> used;
    for (int i = 0; i < pooled + 100; ++i)
    {
        used.push_back(&ObjectPool::Spawn(piece, &road, {0.0f, static_cast<float>(i) * 2.0f, 0.0f}));
    }
    engine.Step();
    for (int i = 0; i < pooled; ++i)
    {
        ObjectPool::Recycle(*used[static_cast<std::size_t>(i)]);
    }
    engine.Step();
    for (auto _ : state)
    {
        engine.Step();
    }
    state.counters["pooled"] = static_cast<double>(ObjectPool::CountPooled(piece));
}
BENCHMARK(BM_FrameWithPooledObjects)
    ->ArgsProduct({{0, 1000, 10000}, {0, 1}})
    ->ArgNames({"pooled", "colliders"})
    ->Unit(benchmark::kMicrosecond);

// One frame of 100 live objects beside range(0) inactive root objects that
// carry a ticker each (screens and popups kept hidden). The goal: the same
// cost at 100, 1,000 and 10,000 inactive roots.
void BM_FrameWithInactiveRoots(benchmark::State& state)
{
    Platform::Engine engine(std::make_unique<Platform::HeadlessBackend>(1));
    auto& scene = engine.scene();
    for (int i = 0; i < 100; ++i)
    {
        auto& live = scene.CreateObject("Live");
        live.AddComponent<Ticker>();
        live.AddComponent<Holder>();
    }
    for (int i = 0; i < state.range(0); ++i)
    {
        auto& hidden = scene.CreateObject("Hidden");
        hidden.AddComponent<Ticker>();
        hidden.SetActive(false);
    }
    engine.Load();
    engine.Step();
    for (auto _ : state)
    {
        engine.Step();
    }
}
BENCHMARK(BM_FrameWithInactiveRoots)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
