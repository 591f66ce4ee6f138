#include "gameplay/GameCoreManager.h"
#include "gameplay/GameLevelManager.h"
#include "gameplay/ObjectPool.h"
#include "gameplay/RoadExtends.h"
#include "gameplay/RoadManager.h"
#include "music/OnlineDataSample.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

using Platform::Vector3;

NoteData Note(float time, NoteType type)
{
    NoteData note;
    note.atTime = time;
    note.noteType = type;
    note.noteKey = 60;
    note.duration = 0.25f;
    return note;
}

// Ten notes over 10 s: an X2 run, single beats, an X4 start, an X4, an X8S
// and single beats to the end.
std::vector<NoteData> ShortSong()
{
    return {Note(1.0f, NoteType::X2S), Note(2.0f, NoteType::X2),  Note(3.0f, NoteType::X2E),
            Note(4.0f, NoteType::X1S), Note(5.0f, NoteType::X1),  Note(6.0f, NoteType::X4S),
            Note(7.0f, NoteType::X4),  Note(8.0f, NoteType::X8S), Note(9.0f, NoteType::X1),
            Note(10.0f, NoteType::X1E)};
}

// Draws a scripted value and counts the draws.
class ScriptedRandom : public Platform::RandomSource
{
public:
    int draw = 0;
    int calls = 0;
    float value() override { return 0.0f; }
    int Range(int minInclusive, int maxExclusive) override
    {
        EXPECT_EQ(minInclusive, -1);
        EXPECT_EQ(maxExclusive, 2);
        ++calls;
        return draw;
    }
};

class RoadBuildTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        auto& managers = scene().CreateObject("Managers");
        level = managers.AddComponent<GameLevelManager>();
        // A flat difficulty: the lane spacing is 1.5 + (2.5 - 1.5) x 0.5 = 2.
        level->diffProcess = Platform::Curve({{0.0f, 0.5f}});
        road = managers.AddComponent<RoadManager>();
        road->random = &seeded;
        GameCoreManager::Speed = {0.0f, 3.0f, 1.0f};
        OnlineDataSample::notes = ShortSong();
        engine.Load();
    }

    void TearDown() override
    {
        OnlineDataSample::notes.clear();
        GameCoreManager::Speed = Vector3::Zero();
    }

    // Builds the road and runs frames until it is loaded (at most 60).
    int Build()
    {
        road->DoInit();
        int frames = 0;
        while (!road->isLoaded && frames < 60)
        {
            Frames(1);
            ++frames;
        }
        return frames;
    }

    Platform::SeededRandom seeded{11};
    GameLevelManager* level = nullptr;
    RoadManager* road = nullptr;
};

struct RoadCase
{
    Vector3 start;
    Vector3 end;
    int checkpoint;
    std::vector<Vector3> traps;
};

TEST_F(RoadBuildTest, ShortSongGivesTheHandComputedRoad)
{
    TestSupport::LogCapture log;
    Build();
    ASSERT_TRUE(road->isLoaded);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Info, "countX1ComboAfterProcess: 1"));

    // Lanes -1, 0, -1 (X2 tables), kept by X1S and X1, kept by X4S, +2 by
    // the X4 table, -2 by the X8 table after a scale change, kept to the end.
    // The notes at 3 s and 6 s are exactly 0.3 and 0.6 of the song in single
    // precision and count as above them.
    const std::vector<RoadCase> expected = {
        {{-2, 3, 1}, {0, 6, 2}, 0, {{-4.5f, 3, 1}}},
        {{0, 6, 2}, {-2, 9, 3}, 0, {}},
        // The traps of the X2 run's end go when single beats follow.
        {{-2, 9, 3}, {-2, 12, 4}, 1, {}},
        {{-2, 12, 4}, {-2, 15, 5}, 1, {{-4.5f, 12, 4}}},
        // X1 turns the trap side over.
        {{-2, 15, 5}, {-2, 18, 6}, 1, {{0.5f, 15, 5}}},
        // From level 2 on a valid first trap is followed by a second one.
        {{-2, 18, 6}, {4, 21, 7}, 2, {{-4.5f, 18, 6}, {0.5f, 18, 6}}},
        {{4, 21, 7}, {-4, 24, 8}, 2, {{6.5f, 21, 7}}},
        {{-4, 24, 8}, {-4, 27, 9}, 2, {}},
        {{-4, 27, 9}, {-4, 30, 10}, 2, {{-6.5f, 27, 9}, {-1.5f, 27, 9}}},
        // The last road: level 3 and no end.
        {{-4, 30, 10}, {0, 0, 0}, 3, {{-1.5f, 30, 10}, {-6.5f, 30, 10}}},
    };
    const std::vector<NoteData> notes = ShortSong();
    ASSERT_EQ(road->roadDatas.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        const RoadData& rd = *road->roadDatas[i];
        EXPECT_EQ(rd.index(), static_cast<int>(i));
        EXPECT_EQ(rd.time(), notes[i].atTime);
        EXPECT_EQ(rd.noteType(), notes[i].noteType);
        EXPECT_FLOAT_EQ(rd.process, notes[i].atTime / 10.0f);
        EXPECT_EQ(rd.start, expected[i].start);
        EXPECT_EQ(rd.end, expected[i].end);
        EXPECT_EQ(rd.checkpoint, expected[i].checkpoint);
        EXPECT_EQ(rd.traps, expected[i].traps);
        EXPECT_EQ(rd.lane, 0.0f);
        // The road's own note keeps the default key and duration.
        EXPECT_EQ(rd.beatData.noteKey, 0);
        EXPECT_EQ(rd.beatData.duration, 1.0f);
        EXPECT_EQ(rd.preData.noteType, i == 0 ? NoteType::START : notes[i - 1].noteType);
    }
}

TEST_F(RoadBuildTest, TrapTooCloseToAnotherRoadIsLeftOut)
{
    // Closer in y: the X1 note's first trap (0.5, 5) comes within 5 units of
    // the road at (0, 2) and within its lane spacing.
    GameCoreManager::Speed = {0.0f, 1.0f, 1.0f};
    TestSupport::LogCapture log;
    Build();
    EXPECT_EQ(road->roadDatas[4]->traps, (std::vector<Vector3>{{-4.5f, 5.0f, 5.0f}}));
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Info, "distance X: 0.5  ld: 2"));
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Info, "trap invalid: 4   X1   1  X2"));
}

TEST_F(RoadBuildTest, BuildWaitsForTheEndOfTheFrameAfterEachBatch)
{
    // Seven notes reach the second trap point: 0, 2, 5, 6, 7, 8 and 9.
    const std::vector<std::pair<int, int>> table = {{1, 7}, {3, 3}, {7, 1}, {100, 1}};
    for (const auto& [batch, frames] : table)
    {
        SCOPED_TRACE(batch);
        road->loadBatchSize = batch;
        EXPECT_EQ(Build(), frames);
        EXPECT_EQ(road->roadDatas.size(), 10u);
    }
}

TEST_F(RoadBuildTest, LongSongBuildsInAFewFrames)
{
    // 3000 X2 notes, every one reaching the trap step once the lane leaves 0.
    std::vector<NoteData> notes;
    for (int i = 0; i < 3000; ++i)
    {
        notes.push_back(Note(0.25f * static_cast<float>(i + 1), NoteType::X2));
    }
    OnlineDataSample::notes = notes;
    const int frames = Build();
    EXPECT_TRUE(road->isLoaded);
    EXPECT_LE(frames, 30);
    EXPECT_EQ(road->roadDatas.size(), 3000u);
}

// A long song of every note group at uneven gaps, over a rising lane
// spacing; with stepsBack, every 37th note goes 1.5 s back in time.
std::vector<NoteData> MixedSong(int count, bool stepsBack)
{
    const NoteType pattern[] = {NoteType::X2S, NoteType::X2, NoteType::X1,  NoteType::X1E,
                                NoteType::X4S, NoteType::X4, NoteType::X4E, NoteType::X1S,
                                NoteType::X8S, NoteType::X1, NoteType::X2E, NoteType::X16S,
                                NoteType::X1E, NoteType::X4, NoteType::X8,  NoteType::X1};
    std::vector<NoteData> notes;
    float time = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        time += 0.125f * static_cast<float>(1 + (i * 7) % 5);
        NoteData note = Note(stepsBack && i % 37 == 36 ? time - 1.5f : time, pattern[(i * 5 + i / 16) % 16]);
        note.deltaTime = 0.125f;
        notes.push_back(note);
    }
    return notes;
}

// What a build decided, folded into one number (FNV-1a): every piece's
// points, level and traps, and every log line it wrote, in order.
class RoadDigest
{
public:
    void Add(const void* data, std::size_t size)
    {
        for (const auto* byte = static_cast<const unsigned char*>(data); size > 0; ++byte, --size)
        {
            value = (value ^ *byte) * 1099511628211ull;
        }
    }
    void Add(Vector3 v) { Add(&v, sizeof v); }

    std::uint64_t value = 14695981039346656037ull;
};

TEST_F(RoadBuildTest, LongSongsKeepTheirRecordedRoadsAndLogs)
{
    // Recorded from the build that tested every road piece built so far for
    // each trap point; the second song is out of time order in places.
    struct Case
    {
        bool stepsBack;
        std::size_t traps;
        std::size_t invalidLogs;
        std::uint64_t digest;
    };
    const std::vector<Case> cases = {{false, 1009, 379, 6842661740608128178ull},
                                     {true, 1010, 379, 10907116795119106011ull}};
    level->diffProcess = Platform::Curve::Linear(0.0f, 1.0f);
    road->loadBatchSize = 1 << 30;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stepsBack);
        OnlineDataSample::notes = MixedSong(1500, c.stepsBack);
        Platform::SeededRandom source(5);
        road->random = &source;
        TestSupport::LogCapture log;
        Build();
        road->random = &seeded;
        ASSERT_TRUE(road->isLoaded);
        RoadDigest digest;
        std::size_t traps = 0;
        for (const auto& rd : road->roadDatas)
        {
            digest.Add(rd->start);
            digest.Add(rd->end);
            digest.Add(&rd->checkpoint, sizeof rd->checkpoint);
            traps += rd->traps.size();
            for (const Vector3 trap : rd->traps)
            {
                digest.Add(trap);
            }
        }
        std::size_t invalidLogs = 0;
        for (const TestSupport::LogEntry& entry : log.Entries())
        {
            digest.Add(entry.message.data(), entry.message.size());
            invalidLogs += entry.message.starts_with("trap invalid: ") ? 1 : 0;
        }
        EXPECT_EQ(traps, c.traps);
        EXPECT_EQ(invalidLogs, c.invalidLogs);
        EXPECT_EQ(digest.value, c.digest);
    }
}

TEST_F(RoadBuildTest, EmptyNoteListLogsAndNeverLoads)
{
    OnlineDataSample::notes.clear();
    TestSupport::LogCapture log;
    road->DoInit();
    Frames(5);
    EXPECT_FALSE(road->isLoaded);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "[GetNotes]-> Total: 0"));
}

TEST_F(RoadBuildTest, FirstNoteStartsItsTableByTheBlankRoadsScale)
{
    // The blank road before the first note has deltaTimeScale 8.
    const std::vector<std::pair<NoteType, float>> table = {
        {NoteType::X2S, -1.0f}, {NoteType::X2, -1.0f},   {NoteType::X2E, -1.0f}, {NoteType::X4, -1.0f},
        {NoteType::X4E, -1.0f}, {NoteType::X16S, -1.0f}, {NoteType::X8S, 0.0f},  {NoteType::X8E, 0.0f},
        {NoteType::X4S, 0.0f},  {NoteType::X1, 0.0f},    {NoteType::X1S, 0.0f}};
    for (const auto& [type, lane] : table)
    {
        SCOPED_TRACE(NoteTypeName(type));
        // Before 0.3 of the song, so the running level is still 0.
        OnlineDataSample::notes = {Note(1.0f, type), Note(10.0f, NoteType::X1)};
        Build();
        EXPECT_EQ(road->roadDatas[0]->start.x, lane * 2.0f);
    }
}

TEST_F(RoadBuildTest, LateX8NotesDrawALaneOfMinusTwoZeroOrTwoForOne)
{
    // An X2 run (lanes -1, then -2 and -1 from the second table after 0.3
    // of the song) leaves the lane at -1; the X8S that follows draws once.
    OnlineDataSample::notes = {Note(1.0f, NoteType::X2S), Note(4.0f, NoteType::X2), Note(4.5f, NoteType::X2),
                               Note(5.0f, NoteType::X8S), Note(10.0f, NoteType::X1)};
    ScriptedRandom scripted;
    road->random = &scripted;
    // Draw -> x before the table -> the X8 table restarts after it.
    const std::vector<std::pair<int, float>> table = {{-1, 2.0f}, {0, -2.0f}, {1, -2.0f}};
    for (const auto& [draw, lane] : table)
    {
        scripted.draw = draw;
        scripted.calls = 0;
        Build();
        EXPECT_EQ(road->roadDatas[2]->start.x, -2.0f);
        EXPECT_EQ(road->roadDatas[3]->start.x, lane * 2.0f) << draw;
        EXPECT_EQ(scripted.calls, 1);
    }
}

TEST_F(RoadBuildTest, SeedGivesTheSameRoad)
{
    std::vector<NoteData> notes;
    for (int i = 0; i < 200; ++i)
    {
        notes.push_back(Note(static_cast<float>(i + 1), i % 2 == 0 ? NoteType::X2 : NoteType::X8S));
    }
    OnlineDataSample::notes = notes;
    auto lanes = [this](std::uint32_t seed)
    {
        Platform::SeededRandom source(seed);
        road->random = &source;
        Build();
        road->random = &Platform::RandomSource::Shared();
        std::vector<float> result;
        for (const auto& rd : road->roadDatas)
        {
            result.push_back(rd->start.x);
        }
        return result;
    };
    const std::vector<float> first = lanes(7);
    EXPECT_EQ(first, lanes(7));
    EXPECT_NE(first, lanes(8));
}

TEST_F(RoadBuildTest, SongEndingAtZeroSecondsPutsEveryNoteAtTheEnd)
{
    OnlineDataSample::notes = {Note(0.0f, NoteType::X2S), Note(0.0f, NoteType::X2)};
    Build();
    ASSERT_TRUE(road->isLoaded);
    for (const auto& rd : road->roadDatas)
    {
        EXPECT_EQ(rd->process, 1.0f);
        EXPECT_EQ(rd->checkpoint, 3);
        EXPECT_EQ(rd->start.x, rd->start.x) << "a number, not NaN";
    }
}

TEST(RoadDataTypes, ScalesAndComboEnds)
{
    struct Case
    {
        NoteType type;
        int scale;
        bool start;
        bool end;
    };
    const std::vector<Case> cases = {
        {NoteType::START, 8, false, false}, {NoteType::X1S, 1, true, false},
        {NoteType::X1, 1, false, false},    {NoteType::X1E, 1, false, true},
        {NoteType::X2S, 2, true, false},    {NoteType::X2E, 2, false, true},
        {NoteType::X4, 4, false, false},    {NoteType::X8S, 8, true, false},
        {NoteType::X8E, 8, false, true},    {NoteType::X16S, 16, true, false},
        {NoteType::X16E, 16, false, true},  {NoteType::X32E, 16, false, false},
        {NoteType::X64E, 16, false, false}, {NoteType::XMAX, 16, false, false},
    };
    for (const Case& c : cases)
    {
        RoadData rd;
        rd.SetNoteType(c.type);
        EXPECT_EQ(rd.deltaTimeScale(), c.scale) << NoteTypeName(c.type);
        EXPECT_EQ(rd.isStartOfCombo(), c.start) << NoteTypeName(c.type);
        EXPECT_EQ(rd.isEndOfCombo(), c.end) << NoteTypeName(c.type);
    }
}

TEST_F(RoadBuildTest, DifficultyCurvesMapTheirPointToTheRange)
{
    level->diffProcess = Platform::Curve::Linear(0.0f, 1.0f);
    level->diffLevel = Platform::Curve({{0.0f, 0.0f}, {0.5f, 1.0f}});
    EXPECT_FLOAT_EQ(GameLevelManager::GetValueByProcess(0.25f, 1.5f, 2.5f), 1.75f);
    EXPECT_FLOAT_EQ(GameLevelManager::GetValueByProcess(-3.0f, 1.5f, 2.5f), 1.5f);
    EXPECT_FLOAT_EQ(GameLevelManager::GetValueByProcess(4.0f, 1.5f, 2.5f), 2.5f);
    EXPECT_FLOAT_EQ(GameLevelManager::GetValueByLevel(0.25f, 10.0f, 20.0f), 15.0f);
    EXPECT_EQ(GameLevelManager::GetValueByLevel(0.25f, Vector3{0, 10, 4}, Vector3{0, 20, 8}),
              (Vector3{0, 15, 6}));

    level->gameObject().Destroy();
    Frames(1);
    TestSupport::LogCapture log;
    EXPECT_EQ(GameLevelManager::GetValueByProcess(0.5f, 1.5f, 2.5f), 1.5f);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "[GameLevelManager] no instance"));
}

TEST(RoadStrips, SpawnedStripsComeFromThePoolAtTheirRoadHeight)
{
    Platform::Engine engine(std::make_unique<Platform::HeadlessBackend>(1));
    auto& strip = engine.scene().CreateTemplate("Strip");
    strip.AddComponent<RoadController>();
    auto* manager = engine.scene().CreateObject("Road").AddComponent<RoadManager>();
    manager->roadPrefab = strip.handle();
    engine.Load();
    EXPECT_EQ(ObjectPool::CountPooled(strip), 10);

    auto rd = std::make_shared<RoadData>();
    rd->start = {3.0f, 12.0f, 4.0f};
    manager->SpawnChild(rd);
    ASSERT_EQ(manager->allChildren.size(), 1u);
    RoadController* child = manager->allChildren[0].Get();
    EXPECT_EQ(ObjectPool::CountPooled(strip), 9);
    EXPECT_EQ(&child->gameObject().parent()->transform(), &manager->transform());
    EXPECT_EQ(child->transform().localPosition(), (Vector3{0.0f, 12.0f, 0.0f}));
    EXPECT_EQ(child->roadData(), rd);
    EXPECT_EQ(child->rd, rd);
    EXPECT_TRUE(child->isActive);
    EXPECT_EQ(child->ctrlState(), CtrlState::Awake);
}

} // namespace
